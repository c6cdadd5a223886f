/*
 * Checks how a discovered device becomes a print queue request. serviceNameOf takes the instance
 * name and domain out of a DNS-SD address, and ippServiceURI turns them into the address of the
 * same device's IPP service. request then combines the device record, the medium's driver entry
 * and that IPP address into a queue, or answers nothing when they don't suffice.
 */
#include "PrintQueuePlan.h"

#include "QNDevice.h"
#include "QNDictionaryKeys.h"

#include <gtest/gtest.h>

struct ServiceCase
{
    const char *uri;
    const char *name;   // nullptr: no DNS-SD service
    const char *domain;
};

class ServiceNameOf : public ::testing::TestWithParam<ServiceCase>
{};

// The service type is searched from the end, because an instance name may contain dots:
// "v1.0._pdl-datastream._tcp.example.org." gives "v1.0" and "example.org.", where a cut at the
// first dot would leave "v1". The domain keeps its closing dot but not the path or query.
TEST_P(ServiceNameOf, TakesTheUnescapedInstanceBeforeTheLastServiceType)
{
    const ServiceCase &c = GetParam();
    const std::optional<PrintQueuePlan::ServiceName> service =
        PrintQueuePlan::serviceNameOf(QString::fromUtf8(c.uri));
    if (!c.name) {
        EXPECT_FALSE(service) << c.uri;
        // Rows without a service have null texts, which must not reach the comparisons below.
        return;
    }
    // Has to be an ASSERT: reading the members of an empty optional is undefined.
    ASSERT_TRUE(service) << c.uri;
    EXPECT_EQ(service->name.toStdString(), c.name);
    EXPECT_EQ(service->domain.toStdString(), c.domain);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, ServiceNameOf,
    ::testing::Values(ServiceCase{"dnssd://Norvale%20NV-2450DW%20Studio._pdl-datastream._tcp.local./?bidi",
                                  "Norvale NV-2450DW Studio", "local."},
                      ServiceCase{"dnssd://B%C3%BCro%20%282%29._pdl-datastream._tcp.local./?bidi", "Büro (2)",
                                  "local."},
                      ServiceCase{"dnssd://Lab%20printer._ipp._tcp.local./", "Lab printer", "local."},
                      ServiceCase{"dnssd://v1.0._pdl-datastream._tcp.example.org./", "v1.0",
                                  "example.org."},   // a dot in the name
                      ServiceCase{"usb://Norvale/NV-110?serial=E7N110001", nullptr, nullptr},
                      ServiceCase{"dnssd://no-service-type.local./", nullptr, nullptr},
                      ServiceCase{"dnssd://._pdl-datastream._tcp.local./", nullptr, nullptr}));   // no name

TEST(PrintQueueRequest, MadeFromTheRecordWithTheMediumsDriverOrDriverlessOrNotAtAll)
{
    const QVariantMap device{
        {QNDeviceKey::modelName, QStringLiteral("Norvale NV-2450DW")},
        {QNDeviceKey::displayName, QStringLiteral("Norvale NV-2450DW Studio")},
        {QNDeviceKey::location, QStringLiteral("Second floor")},
        {QNDeviceKey::deviceURI,
         QStringLiteral("dnssd://Norvale%20NV-2450DW%20Studio._pdl-datastream._tcp.local./?bidi")}};
    // Its mere presence is what separates a queue with a driver from a driverless one in the calls
    // below.
    const QVariantMap withDriver{{QNKey::kPrintQueueModel, QStringLiteral("norvale/Norvale-NV-2450DW.ppd")}};
    const QString ipp = PrintQueuePlan::ippServiceURI(
        *PrintQueuePlan::serviceNameOf(device.value(QNDeviceKey::deviceURI).toString()));
    // The spaces are encoded again, the service type is replaced and the "?bidi" query of the
    // device address is gone.
    EXPECT_EQ(ipp, QStringLiteral("dnssd://Norvale%20NV-2450DW%20Studio._ipp._tcp.local./"));

    const std::optional<QueueRequest> driven = PrintQueuePlan::request(device, withDriver, ipp);
    ASSERT_TRUE(driven);
    EXPECT_EQ(driven->model, QStringLiteral("Norvale NV-2450DW"));
    EXPECT_EQ(driven->deviceURI,
              device.value(QNDeviceKey::deviceURI).toString());   // the medium's driver wins
    EXPECT_EQ(driven->info, QStringLiteral("Norvale NV-2450DW Studio"));
    EXPECT_EQ(driven->location, QStringLiteral("Second floor"));
    EXPECT_EQ(driven->driver, QStringLiteral("norvale/Norvale-NV-2450DW.ppd"));

    // With no driver entry the queue moves to the IPP address, since the driverless model needs
    // that service and not the raw data stream.
    const std::optional<QueueRequest> driverless = PrintQueuePlan::request(device, {}, ipp);
    ASSERT_TRUE(driverless);
    EXPECT_EQ(driverless->driver, PrintQueuePlan::everywhere);
    EXPECT_EQ(driverless->deviceURI, ipp);

    // Neither a driver nor an IPP service leaves nothing to print with, hence no request.
    EXPECT_FALSE(PrintQueuePlan::request(device, {}, QString()));
    QVariantMap noURI = device;
    noURI[QNDeviceKey::deviceURI] = QString();
    // A record without a device address is refused even though both a driver and an IPP address
    // are at hand.
    EXPECT_FALSE(PrintQueuePlan::request(noURI, withDriver, ipp));
    // An empty display name falls back to the model, so the queue still has a description.
    QVariantMap unnamed = device;
    unnamed[QNDeviceKey::displayName] = QString();
    EXPECT_EQ(PrintQueuePlan::request(unnamed, withDriver, QString())->info,
              QStringLiteral("Norvale NV-2450DW"));
}
