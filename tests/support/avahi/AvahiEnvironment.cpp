/*
 * Holds the single fixture in a file-level pointer that SetUp() fills and TearDown() empties, so
 * fixture() must only be dereferenced between those two calls.
 */
#include "AvahiEnvironment.h"

#include <memory>

namespace {
std::unique_ptr<AvahiFixture> avahi;
QString why = QStringLiteral("the avahi environment was not set up");
}   // namespace

void AvahiEnvironment::SetUp()
{
    avahi = std::make_unique<AvahiFixture>();
    why = avahi->start();
}

void AvahiEnvironment::TearDown()
{
    avahi.reset();
}

::testing::Environment *AvahiEnvironment::install()
{
    return ::testing::AddGlobalTestEnvironment(new AvahiEnvironment);
}

AvahiFixture &AvahiEnvironment::fixture()
{
    return *avahi;
}

const QString &AvahiEnvironment::failure()
{
    return why;
}
