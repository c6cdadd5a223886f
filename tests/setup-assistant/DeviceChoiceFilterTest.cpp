/*
 * Tests the rules that decide whether a found device is listed and how its row looks: an exact
 * model match, the community for its brand, the ActiveIF value it reports and the sorted list of
 * rows. ScriptedReader plays the network, using up one prepared answer per attempt and logging
 * each question. The ActiveIF fixture joins it to a manual clock, so retry pauses and time limits
 * are measured without real waiting. The device maps come mostly from record().
 */
#include "DeviceChoiceFilter.h"

#include "Clock.h"
#include "QNDevice.h"
#include "SnmpEngine.h"
#include "WizardSequence.h"

#include <gtest/gtest.h>

namespace {

// Builds a device map. Without a name it is called make plus model, such as "Acme X1", and without
// addresses it does not count as a network device.
QVariantMap record(const QString &make, const QString &model, const QString &name = QString(),
                   const QStringList &addresses = {})
{
    return {{QNDeviceKey::usbMFG, make},
            {QNDeviceKey::usbMDL, model},
            {QNDeviceKey::displayName, name.isEmpty() ? make + QLatin1Char(' ') + model : name},
            {QNDeviceKey::ipAddressList, addresses},
            {QNDeviceKey::isNetwork, !addresses.isEmpty()}};
}

TEST(DeviceChoiceFilter, ModelFilterComparesMakeAndModelExactly)
{
    const QStringList searched{QStringLiteral("Acme X1")};
    EXPECT_TRUE(DeviceChoiceFilter::doesMatchedModel(record("Acme", "X1"), searched));
    EXPECT_FALSE(DeviceChoiceFilter::doesMatchedModel(record("ACME", "X1"), searched));
    // "Acme X1 200" begins with the searched text, which is not enough.
    EXPECT_FALSE(DeviceChoiceFilter::doesMatchedModel(record("Acme", "X1 200"), searched));
    // A Bonjour notification's user info is not a device record.
    EXPECT_FALSE(DeviceChoiceFilter::doesMatchedModel({{QStringLiteral("service"), 1}}, searched));
}

// Answers per address: a list of attempts, each nullopt (no reply) or the value.
struct ScriptedReader
{
    // An address without a script, or with all its answers used, stays silent.
    QMap<QString, QList<std::optional<qint64>>> script;
    QStringList asked;
    QByteArrayList communities;

    qint64 operator()(const QString &address, const QByteArray &community, bool *failure)
    {
        asked.append(address);
        communities.append(community);
        // Has to be a reference: takeFirst shortens the script itself, so that the next attempt
        // gets the next answer.
        QList<std::optional<qint64>> &answers = script[address];
        const std::optional<qint64> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
        *failure = !answer;
        // Zero therefore has two meanings, and only the failure flag separates them: a reply
        // without a value, or no reply.
        return answer.value_or(0);
    }
};

class ActiveIF : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }
    ManualClock clock;
    ScriptedReader reader;
    DeviceChoiceFilter::ActiveIFReader read()
    {
        // Forwards to the fixture's reader, so that its script and logs are the ones the test
        // looks at afterwards.
        return [this](const QString &a, const QByteArray &c, bool *f) { return reader(a, c, f); };
    }
};

TEST_F(ActiveIF, RetriesEachAddressThreeTimesTwentyMillisecondsApart)
{
    reader.script["10.0.0.1"] = {std::nullopt, std::nullopt, std::nullopt};
    reader.script["10.0.0.2"] = {std::nullopt, 3};
    const auto start = clock.now();
    EXPECT_EQ(DeviceChoiceFilter::activeIFValue({"10.0.0.1", "10.0.0.2"}, "moorland", read()), 3);
    EXPECT_EQ(reader.asked, (QStringList{"10.0.0.1", "10.0.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.2"}));
    // Five attempts but three pauses: two between the three attempts at the first address and one
    // between the two at the second. Moving on to the next address adds none.
    EXPECT_EQ(clock.now() - start, std::chrono::milliseconds(3 * 20));
}

TEST_F(ActiveIF, TheFirstReplyEndsTheSearchEvenWithoutTheVariable)
{
    // A real reply whose value is 0. The second address would give 1, but is not asked.
    reader.script["10.0.0.1"] = {0};
    reader.script["10.0.0.2"] = {1};
    EXPECT_EQ(DeviceChoiceFilter::activeIFValue({"10.0.0.1", "10.0.0.2"}, "moorland", read()), 0);
    EXPECT_EQ(reader.asked, QStringList{"10.0.0.1"});
}

TEST_F(ActiveIF, NoAddressOrNoReplyGivesZero)
{
    EXPECT_EQ(DeviceChoiceFilter::activeIFValue({}, "moorland", read()), 0);
    EXPECT_EQ(DeviceChoiceFilter::activeIFValue({"10.0.0.9"}, "moorland", read()), 0);
    // All three attempts belong to the silent address; the empty list caused none.
    EXPECT_EQ(reader.asked.size(), 3);
}

TEST_F(ActiveIF, ListsADeviceWhoseSecondAddressAnswersWithItsFirstAddress)
{
    const QVariantMap device = record("Acme", "X1", "Acme X1", {"10.0.0.1", "10.0.0.2"});
    // The first address has no script, so it uses up three attempts before this one answers. That
    // makes the four communities compared below.
    reader.script["10.0.0.2"] = {2};
    EXPECT_TRUE(DeviceChoiceFilter::checkDeviceIF(device, ConnectionWirelessLAN, "Acme", read()));
    // The row shows the first address, not the one that answered.
    EXPECT_EQ(DeviceChoiceFilter::deviceRow(device, ConnectionWirelessLAN).value("location"), "10.0.0.1");
    EXPECT_EQ(reader.communities, (QByteArrayList{"moorland", "moorland", "moorland", "moorland"}));
}

// A silent address costs each attempt its two 2-second exchanges: the check of a device must have
// that time for all of its addresses, or a device whose first address is silent is never asked
// at its second.
TEST_F(ActiveIF, TheTimeLimitCoversEveryAddressOfASilentDevice)
{
    const QStringList all{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    // Starts at zero, so a device without addresses must have a time limit above zero as well.
    for (qsizetype count = 0; count <= all.size(); ++count) {
        const QStringList addresses = all.first(count);
        const auto start = clock.now();
        DeviceChoiceFilter::activeIFValue(addresses, "moorland", [this](const QString &, const QByteArray &, bool *f) {
            // Each attempt costs 4 seconds on the manual clock. With three attempts and two 20 ms
            // pauses, one silent address takes 12.04 seconds and three take 36.12, and the limit
            // has to be longer still.
            clock.advance(std::chrono::seconds(4));
            *f = true;
            return qint64(0);
        });
        const auto spent = clock.now() - start;
        EXPECT_LT(spent, DeviceChoiceFilter::checkTimeLimit(record("Acme", "X1", "Acme X1", addresses)))
            << count << " addresses";
    }
}

TEST(DeviceChoiceFilter, ActiveIFMustMatchTheChosenKindOfNetwork)
{
    struct Case
    {
        int type;
        qint64 value;
        bool accepted;
    };
    // Values 2 and 3 go with a wireless choice and 1 with a wired one. Zero, which is also the
    // result when nobody replied, fits neither.
    for (const Case &c : {Case{ConnectionWirelessLAN, 2, true}, Case{ConnectionWirelessLAN, 3, true},
                          Case{ConnectionWirelessLAN, 1, false}, Case{ConnectionWirelessOption, 3, true},
                          Case{ConnectionWiredLAN, 1, true}, Case{ConnectionWiredLAN, 3, false},
                          Case{ConnectionWiredLAN, 0, false}, Case{ConnectionWirelessLAN, 0, false}})
        EXPECT_EQ(DeviceChoiceFilter::activeIFAccepts(c.type, c.value), c.accepted)
            << c.type << " " << c.value;
}

TEST(DeviceChoiceFilter, TheCommunityFollowsEachDevicesBrand)
{
    EXPECT_EQ(DeviceChoiceFilter::communityForDevice(record("Acme", "X1"), "Acme"), "moorland");
    EXPECT_EQ(DeviceChoiceFilter::communityForDevice(record("Fabrikam", "F2"), "Acme"), "cobalty");
    // Exact comparison.
    EXPECT_EQ(DeviceChoiceFilter::communityForDevice(record("ACME", "X1"), "Acme"), "cobalty");
}

TEST(DeviceRows, AreSortedByNameAndNeverDuplicated)
{
    DeviceChoiceFilter::DeviceRows rows;
    const QVariantMap b = record("Acme", "X1", "B printer", {"10.0.0.2"});
    const QVariantMap a = record("Acme", "X1", "A printer", {"10.0.0.1"});
    // Added before "A printer", so the order found below cannot be the order of insertion.
    rows.setServiceToList(b, ConnectionWiredLAN);
    rows.setServiceToList(a, ConnectionWiredLAN);
    rows.setServiceToList(b, ConnectionWiredLAN);
    ASSERT_EQ(rows.list().size(), 2);
    EXPECT_EQ(rows.list().at(0).value("device"), "A printer");
    EXPECT_EQ(rows.list().at(0).value("interface"), "Wired network");
    EXPECT_EQ(rows.list().at(1).value("device"), "B printer");
    // The row carries the complete record, not only the texts it shows.
    EXPECT_EQ(rows.list().at(1).value("qndevice").toMap(), b);

    // An update with another first address adds a second row and leaves the old one.
    rows.setServiceToList(record("Acme", "X1", "B printer", {"10.0.0.3"}), ConnectionWiredLAN);
    // The name alone does not identify a row: the same printer name with another address counts as
    // another row.
    EXPECT_EQ(rows.list().size(), 3);

    // Takes away one row only, although another has the same name.
    rows.removeServiceFromList(b, ConnectionWiredLAN);
    EXPECT_EQ(rows.list().size(), 2);
    // An empty record adds no row.
    rows.setServiceToList({}, ConnectionWiredLAN);
    EXPECT_EQ(rows.list().size(), 2);
}

struct RowCase
{
    int connectionType;
    const char *interface;
    const char *location;
    const char *note;
    friend void PrintTo(const RowCase &c, std::ostream *os) { *os << c.interface; }
};

class DeviceRow : public ::testing::TestWithParam<RowCase>
{};

// Wired and wireless rows are told apart; a USB row has no address and no announced note.
TEST_P(DeviceRow, ShowsTheConnectionAddressAndNote)
{
    QVariantMap device = record("Acme", "X1", "Acme X1", {"10.0.0.1"});
    // The names cross over here: the device's location text appears in the row's note, while the
    // row's location holds the address. Address and text are set for each case, so the empty USB
    // cells come from the connection type and not from missing data.
    device.insert(QNDeviceKey::location, "Second floor");
    const QVariantMap row = DeviceChoiceFilter::deviceRow(device, GetParam().connectionType);
    EXPECT_EQ(row.value("interface"), GetParam().interface);
    EXPECT_EQ(row.value("location"), GetParam().location);
    EXPECT_EQ(row.value("note"), GetParam().note);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Connections, DeviceRow, ::testing::Values(
    RowCase{ConnectionUSB, "USB", "", ""},
    RowCase{ConnectionWiredLAN, "Wired network", "10.0.0.1", "Second floor"},
    RowCase{ConnectionWirelessLAN, "Wireless network", "10.0.0.1", "Second floor"},
    RowCase{ConnectionWirelessOption, "Wireless network", "10.0.0.1", "Second floor"}));
// clang-format on

}   // namespace
