/*
 * Checks which USB printers the search reports, and that a departure carries the record given at
 * arrival. The fixture writes a table of accepted devices into a temporary application bundle
 * before the search starts, then collects the callbacks' records as Seen values. Printers already
 * attached are reported during start, while later changes need waitFor or pumpEvents to come
 * through. The search must be stopped before the fixture goes away, because its callbacks write
 * into it. Parameterised tests check the table rule and the reading of device ID values without
 * starting a search.
 */
#include "QNUSBDeviceSearch.h"
#include "Bundle.h"
#include "PropertyList.h"
#include "TestSupport.h"
#include "VirtualBusFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace {

struct Seen
{
    QString make, model, uri;
    uint32_t location;
    bool operator==(const Seen &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen.
void PrintTo(const Seen &seen, std::ostream *out)
{
    *out << qPrintable(seen.uri) << " at " << std::hex << seen.location;
}

// Vendor 0x1A2B with every product accepted, vendor 0x3C4D with only product 0x0007.
const QVariantMap acceptedTable{
    {"VendorID", QVariantMap{{"0x1a2b", "open"}, {"0x3C4D", "listed"}}},
    {"ProductID", QVariantMap{{"open", QVariantMap()}, {"listed", QVariantMap{{"0x0007", true}}}}}};

class QNUSBDeviceSearchTest : public VirtualBusTest
{
protected:
    void SetUp() override
    {
        VirtualBusTest::SetUp();
        const QString app = bundleFolder.filePath("Ondara.app");
        TestSupport::writeFile(app + "/Resources/QNDeviceSearchID.plist",
                               PropertyList::toData(acceptedTable));
        Bundle::setMainBundlePath(app);
    }

    void TearDown() override
    {
        // Stopped first, while the bus, the bundle and the two vectors that the callbacks fill
        // still exist.
        QNUSBSearchStop();
        Bundle::setMainBundlePath(QString());
        VirtualBusTest::TearDown();
    }

    void start()
    {
        // A failed ASSERT returns from start alone, not from the test that called it.
        ASSERT_EQ(QNUSBSearchStart({[this](const QNUSBDeviceRecord &r) { added.push_back(seen(r)); },
                                    [this](const QNUSBDeviceRecord &r) { removed.push_back(seen(r)); }}),
                  0);
    }

    static Seen seen(const QNUSBDeviceRecord &record)
    {
        return {record.make, record.model, record.deviceURI, record.locationID};
    }

    QTemporaryDir bundleFolder;
    std::vector<Seen> added, removed;
};

QJsonObject printerOf(const QString &name, const char *vendor, const char *product, uint32_t location)
{
    // The name goes into both model and serial, so different names give different URIs: "two"
    // becomes "Inkwell two" and "SN-two".
    QJsonObject description = printerDescription(name, "Inkwell " + name, "SN-" + name, location);
    description["vendorID"] = vendor;
    description["productID"] = product;
    return description;
}

TEST_F(QNUSBDeviceSearchTest, ReportsOnlyAcceptedPrintersWithAURI)
{
    attach(printerOf("maker", "0x0D2B", "0x0001", 0x14100000));
    // The table spells this vendor in lower-case hex and the next one in upper case; both have to
    // match.
    attach(printerOf("open", "0x1A2B", "0x0099", 0x14200000));
    attach(printerOf("listed", "0x3C4D", "0x0007", 0x14300000));
    attach(printerOf("unlisted-product", "0x3C4D", "0x0008", 0x14400000));
    attach(printerOf("unlisted-vendor", "0x5E6F", "0x0001", 0x14500000));
    QJsonObject longKeys = printerOf("long-keys", "0x0D2B", "0x0002", 0x14600000);
    // The long key names do not stand in for MFG and MDL, so this printer goes unreported although
    // its vendor is accepted.
    longKeys["deviceID"] = "MANUFACTURER:Fabrikam;MODEL:Inkwell 9;";
    attach(longKeys);
    QJsonObject noInterface0 = printerOf("no-interface-0", "0x0D2B", "0x0003", 0x14700000);
    noInterface0["interfaces"] = QJsonArray{QJsonObject{
        {"number", 1}, {"alternates", QJsonArray{QJsonObject{{"class", 7}, {"endpoints", QJsonArray()}}}}}};
    attach(noInterface0);

    start();
    pumpEvents(200);   // the hot-plug stream reports the same devices again: they are handled once
    const std::vector<Seen> expected{
        {"Fabrikam", "Inkwell maker", "usb://Fabrikam/Inkwell%20maker?serial=SN-maker", 0x14100000},
        {"Fabrikam", "Inkwell open", "usb://Fabrikam/Inkwell%20open?serial=SN-open", 0x14200000},
        {"Fabrikam", "Inkwell listed", "usb://Fabrikam/Inkwell%20listed?serial=SN-listed", 0x14300000}};
    EXPECT_EQ(added, expected);
}

TEST_F(QNUSBDeviceSearchTest, ReportsArrivalsAndDeparturesWithTheSameRecord)
{
    attach(printerOf("one", "0x0D2B", "0x0001", 0x14100000));
    start();
    // Checked without waiting: start has reported the attached printer by the time it returns.
    ASSERT_EQ(added.size(), 1u);
    attach(printerOf("two", "0x0D2B", "0x0001", 0x14200000));
    attach(printerOf("three", "0x1A2B", "0x0001", 0x14300000));
    ASSERT_TRUE(waitFor([&] { return added.size() == 3; }));

    // The order differs from that of arrival, so removed[0] must be "two", which came second. A
    // detached printer can no longer be asked for its texts; they have to come from what was kept.
    for (const char *name : {"two", "one", "three"})
        bus().detach(name);
    ASSERT_TRUE(waitFor([&] { return removed.size() == 3; }));
    EXPECT_EQ(removed[0], added[1]);
    EXPECT_EQ(removed[1], added[0]);
    EXPECT_EQ(removed[2], added[2]);

    bus().attach("one");   // plugged in again
    ASSERT_TRUE(waitFor([&] { return added.size() == 4; }));
    EXPECT_EQ(added[3], added[0]);
}

TEST_F(QNUSBDeviceSearchTest, TellsDevicesAtOneLocationApartOnRemoval)
{
    attach(printerOf("first", "0x0D2B", "0x0001", 0x14100000));
    // Both share one location and differ in model and serial. Detaching the second one first
    // exposes a lookup by location alone, which could return the record of the first.
    attach(printerOf("second", "0x0D2B", "0x0001", 0x14100000));
    start();
    ASSERT_EQ(added.size(), 2u);
    bus().detach("second");
    ASSERT_TRUE(waitFor([&] { return removed.size() == 1; }));
    EXPECT_EQ(removed[0].uri, added[1].uri);
    bus().detach("first");
    ASSERT_TRUE(waitFor([&] { return removed.size() == 2; }));
    EXPECT_EQ(removed[1].uri, added[0].uri);
}

struct AcceptCase
{
    uint16_t vendor, product;
    bool withTable;
    bool accepted;
};

class AcceptedDevices : public ::testing::TestWithParam<AcceptCase>
{};

TEST_P(AcceptedDevices, FollowTheTable)
{
    const AcceptCase &c = GetParam();
    // A vendor's table entry names a product list: 0x3C4D leads to "listed", which holds 0x0007
    // but not 0x0008. Without a table 0x1A2B is refused, since its permission comes from there.
    EXPECT_EQ(
        QNUSBSearchIsAccepted(c.vendor, c.product, c.withTable ? std::optional(acceptedTable) : std::nullopt),
        c.accepted)
        << std::hex << c.vendor << ":" << c.product;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AcceptedDevices, ::testing::Values(
    AcceptCase{0x0D2B, 0x1234, false, true},   // the maker's own, even without a table
    AcceptCase{0x1A2B, 0x0001, true, true},   // empty product table: every product
    AcceptCase{0x3C4D, 0x0007, true, true},
    AcceptCase{0x3C4D, 0x0008, true, false},
    AcceptCase{0x5E6F, 0x0001, true, false},
    AcceptCase{0x1A2B, 0x0001, false, false}));
// clang-format on

TEST(AcceptedDeviceTable, TheBuiltInTableIsReadable)
{
    // Cleared so that the table does not come from a test bundle.
    Bundle::setMainBundlePath(QString());
    const auto table = QNUSBSearchAcceptedDeviceTable();
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->contains("VendorID"));
    EXPECT_TRUE(table->contains("ProductID"));
}

struct IDValueCase
{
    const char *name;
    QByteArray reply;
    const char *key;
    std::optional<QString> expected;
};

class SearchDeviceIDValue : public ::testing::TestWithParam<IDValueCase>
{};

TEST_P(SearchDeviceIDValue, ReadsWithinTheReply)
{
    const IDValueCase &c = GetParam();
    // The search for the key starts after the two length bytes, so a reply of just "MFG:" has no
    // match. Their number is not used as a limit: replies with length 0 still give their values. A
    // value may have 256 characters; one of 257 is refused rather than cut.
    EXPECT_EQ(QNUSBSearchDeviceIDValue(c.reply, c.key), c.expected) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, SearchDeviceIDValue, ::testing::Values(
    IDValueCase{"make", QByteArray("\0\x20MFG:Acme;MDL:X 1;", 19), "MFG:", QString("Acme")},
    IDValueCase{"ends at a quote", QByteArray("\0\0MDL:X\"1;", 10), "MDL:", QString("X")},
    IDValueCase{"runs to the end of the bytes", QByteArray("\0\0MDL:X 1", 9), "MDL:", QString("X 1")},
    IDValueCase{"long key only", QByteArray("\0\0MANUFACTURER:Acme;", 20), "MFG:", std::nullopt},
    IDValueCase{"case counts", QByteArray("\0\0mfg:Acme;", 11), "MFG:", std::nullopt},
    IDValueCase{"not in the length field", QByteArray("MFG:", 4), "MFG:", std::nullopt},
    IDValueCase{"256 characters", QByteArray("\0\0MDL:", 6) + QByteArray(256, 'a'), "MDL:", QString(256, 'a')},
    IDValueCase{"257 characters", QByteArray("\0\0MDL:", 6) + QByteArray(257, 'a') + ";", "MDL:", std::nullopt}));
// clang-format on

}   // namespace
