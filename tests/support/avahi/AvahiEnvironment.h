#pragma once
#include "AvahiFixture.h"

#include <gtest/gtest.h>

// One private avahi-daemon for a whole test program: a process's avahi connection stays with the
// first bus it meets, so the daemon outlives every test. Tests skip while it could not start.
class AvahiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    // Registers the environment; call once per program, at namespace scope.
    static ::testing::Environment *install();
    static AvahiFixture &fixture();
    // Empty while the daemon runs, else why it does not.
    static const QString &failure();
};
