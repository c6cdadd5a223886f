/*
 * Each test drives one QNBonjourSearch from announcement to device record. A recorder is attached
 * and browsing started before anything is published, so the events of a service are seen from the
 * first one on. The checks come after a wait, since daemon events arrive asynchronously, and look
 * at the last record told for a name: make and model from the TXT keys of the service's type, the
 * device URI, and the types that hold the name. Withdrawing a publisher drives the removal path.
 */
#include "AvahiEnvironment.h"
#include "DeviceRecorder.h"
#include "QNBonjourSearch.h"

#include <QTest>
#include <gtest/gtest.h>

// The device search against a private avahi-daemon, with devices announced by avahi-publish.
namespace {

// Search and browsers use the type with a trailing dot, while publish() gets it without one, as in
// "_pdl-datastream._tcp".
const QString pdl = QStringLiteral("_pdl-datastream._tcp.");
const QString scanner = QStringLiteral("_scanner._tcp.");

// The initialiser runs before main, so the environment is installed before the tests start; the
// pointer itself is not read again.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// A variant that holds no list, such as the value of an absent key, gives an empty list here.
QStringList strings(const QVariant &value)
{
    QStringList out;
    for (const QVariant &item : value.toList())
        out.append(item.toString());
    return out;
}

class BonjourSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a machine without the daemon
        // reports a skip instead of a failure.
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    }
};

TEST_F(BonjourSearch, ReportsPrinterAndScannerRecordsWithTheirTxtKeys)
{
    QNBonjourSearch search(QNBonjourSearch::tamsinServiceTypes());
    DeviceRecorder devices;
    search.addQNDeviceObserver(&devices);
    search.startBrowsing();
    // Both make keys are sent with different values: usb_MFG counts for a printer type, so
    // mfg=Wrong must not show up in the record. The scanner below has the two swapped.
    auto printer = AvahiEnvironment::fixture().publish(
        QStringLiteral("Büro (2)"), QStringLiteral("_pdl-datastream._tcp"), 9100,
        {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=X1 200"), QStringLiteral("note=Lab"),
         QStringLiteral("mfg=Wrong")});
    auto scan = AvahiEnvironment::fixture().publish(
        QStringLiteral("Hall Scanner"), QStringLiteral("_scanner._tcp"), 80,
        {QStringLiteral("mfg=Acme"), QStringLiteral("mdl=S5"), QStringLiteral("usb_MFG=Wrong")});
    ASSERT_TRUE(printer && scan);
    ASSERT_TRUE(devices.waitFor(QStringLiteral("Büro (2)"), QStringLiteral("update")));
    ASSERT_TRUE(devices.waitFor(QStringLiteral("Hall Scanner"), QStringLiteral("update")));

    const QVariantMap p = *devices.last(QStringLiteral("Büro (2)"));
    EXPECT_EQ(p.value(QNDeviceKey::modelName).toString(), QStringLiteral("Acme X1 200"));
    EXPECT_EQ(p.value(QNDeviceKey::location).toString(), QStringLiteral("Lab"));
    // ü is C3 BC in UTF-8 and becomes %C3%BC, the space %20 and the parentheses %28 and %29;
    // /?bidi is added for the datastream type.
    EXPECT_EQ(p.value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://B%C3%BCro%20%282%29._pdl-datastream._tcp.local./?bidi"));
    EXPECT_EQ(strings(p.value(QNDeviceKey::ipAddressList)), QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_EQ(strings(p.value(QNDeviceKey::bonjourServiceType)), QStringList{pdl});

    const QVariantMap s = *devices.last(QStringLiteral("Hall Scanner"));
    EXPECT_EQ(s.value(QNDeviceKey::usbMFG).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(s.value(QNDeviceKey::modelName).toString(), QStringLiteral("Acme S5"));
    EXPECT_EQ(s.value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://Hall%20Scanner._scanner._tcp.local."));

    // Withdrawn: told as removed, with the record of the service that went.
    AvahiFixture::withdraw(printer);
    ASSERT_TRUE(devices.waitFor(QStringLiteral("Büro (2)"), QStringLiteral("remove")));
    EXPECT_EQ(devices.last(QStringLiteral("Büro (2)"))->value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://B%C3%BCro%20%282%29._pdl-datastream._tcp.local./?bidi"));
    EXPECT_FALSE(search.browsers().first()->isServiceContained(QStringLiteral("Büro (2)"), pdl,
                                                               QStringLiteral("local.")));
}

TEST_F(BonjourSearch, OneNameUnderTwoTypesListsBothTypesInBrowserOrder)
{
    QNBonjourSearch search(QNBonjourSearch::tamsinServiceTypes(), QNDevice::Form::Tamsin);
    DeviceRecorder devices;
    search.addQNDeviceObserver(&devices);
    search.startBrowsing();
    // The scanner is published first, so the expected order of printer type before scanner type
    // does not follow the order of publishing.
    auto asScanner =
        AvahiEnvironment::fixture().publish(QStringLiteral("Combo"), QStringLiteral("_scanner._tcp"), 80,
                                            {QStringLiteral("mfg=Acme"), QStringLiteral("mdl=C3")});
    auto asPrinter = AvahiEnvironment::fixture().publish(
        QStringLiteral("Combo"), QStringLiteral("_pdl-datastream._tcp"), 9100,
        {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=C3"),
         QStringLiteral("pdl=application/octet-stream,image/urf")});
    ASSERT_TRUE(asScanner && asPrinter);
    // An update sent after just one of the two services resolved may list a single type, so
    // waiting for any update is not enough.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto r = devices.last(QStringLiteral("Combo"));
            return r && strings(r->value(QNDeviceKey::bonjourServiceType)).size() == 2;
        },
        10000));
    EXPECT_EQ(strings(devices.last(QStringLiteral("Combo"))->value(QNDeviceKey::bonjourServiceType)),
              (QStringList{pdl, scanner}));
    // The URI tells which of the two services an event was built from. image/urf is in the
    // printer's TXT data alone, so the AirPrint flag has to follow the service of the event and
    // not the shared name.
    for (const DeviceRecorder::Event &e : std::as_const(devices.events)) {
        const bool printerRecord =
            e.record.value(QNDeviceKey::deviceURI).toString().endsWith(QLatin1String("/?bidi"));
        EXPECT_EQ(e.record.value(QNDeviceKey::isEnableAirPrint).toBool(), printerRecord);
    }

    // The printer announcement goes: that (name, type) is removed, and its record lists the type
    // that still holds the name.
    AvahiFixture::withdraw(asPrinter);
    ASSERT_TRUE(devices.waitFor(QStringLiteral("Combo"), QStringLiteral("remove")));
    const QVariantMap removed = devices.events.last().record;
    EXPECT_EQ(devices.events.last().what, QStringLiteral("remove"));
    EXPECT_EQ(removed.value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://Combo._pdl-datastream._tcp.local./?bidi"));
    EXPECT_EQ(strings(removed.value(QNDeviceKey::bonjourServiceType)), QStringList{scanner});
    EXPECT_TRUE(search.browsers().last()->isServiceContained(QStringLiteral("Combo"), scanner,
                                                             QStringLiteral("local.")));
}

TEST_F(BonjourSearch, ATypeOutsideTheTableGivesARecordWithoutMakeAndModel)
{
    QNBonjourSearch search({QStringLiteral("_smb._tcp.")});
    DeviceRecorder devices;
    search.addQNDeviceObserver(&devices);
    search.startBrowsing();
    auto share =
        AvahiEnvironment::fixture().publish(QStringLiteral("File Share"), QStringLiteral("_smb._tcp"), 445,
                                            {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=X1")});
    ASSERT_TRUE(share);
    ASSERT_TRUE(devices.waitFor(QStringLiteral("File Share"), QStringLiteral("update")));
    const QVariantMap r = *devices.last(QStringLiteral("File Share"));
    // The TXT keys are there, but no key pair applies to _smb._tcp., so make and model stay empty.
    EXPECT_EQ(r.value(QNDeviceKey::usbMFG).toString(), QString());
    EXPECT_EQ(r.value(QNDeviceKey::usbMDL).toString(), QString());
    EXPECT_EQ(r.value(QNDeviceKey::modelName).toString(), QString());
    EXPECT_EQ(r.value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://File%20Share._smb._tcp.local."));
}

TEST_F(BonjourSearch, AServiceThatNeverResolvesIsNeverReported)
{
    QNBonjourSearch search({QStringLiteral("_ipp._tcp.")});
    DeviceRecorder devices;
    search.addQNDeviceObserver(&devices);
    search.startBrowsing();
    // -H points the service at a host name for which this test publishes no address, so it can be
    // browsed but not resolved.
    auto ghost =
        AvahiEnvironment::fixture().publish(QStringLiteral("Ghost"), QStringLiteral("_ipp._tcp"), 631, {},
                                            {QStringLiteral("-H"), QStringLiteral("ghost-host.local")});
    // Real shows that the search is working: once its update is in, the silence about Ghost means
    // something.
    auto real =
        AvahiEnvironment::fixture().publish(QStringLiteral("Real"), QStringLiteral("_ipp._tcp"), 631,
                                            {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=I1")});
    ASSERT_TRUE(ghost && real);
    ASSERT_TRUE(devices.waitFor(QStringLiteral("Real"), QStringLiteral("update")));
    // Ghost has to be in the table first; otherwise the missing events could just mean that it was
    // not found yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return search.browsers().first()->isServiceContained(
                QStringLiteral("Ghost"), QStringLiteral("_ipp._tcp."), QStringLiteral("local."));
        },
        5000));
    // One more second in which a late resolution would show up; qWait keeps the event loop running
    // meanwhile.
    QTest::qWait(1000);
    EXPECT_TRUE(devices.what(QStringLiteral("Ghost")).isEmpty());
    EXPECT_FALSE(search.browsers().first()->didServiceResolved(
        QStringLiteral("Ghost"), QStringLiteral("_ipp._tcp."), QStringLiteral("local.")));
    // Its withdrawal is told: the table held it, resolved or not.
    AvahiFixture::withdraw(ghost);
    EXPECT_TRUE(devices.waitFor(QStringLiteral("Ghost"), QStringLiteral("remove")));
}

}   // namespace
