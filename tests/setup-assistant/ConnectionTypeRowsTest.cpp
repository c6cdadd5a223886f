/*
 * Checks which connection rows the wizard offers for a numeric code, and the title, analytics
 * value and picture of each row. The table test turns a list of rows into a short string of
 * letters, so one comparison covers both the choice of rows and their order. The second test goes
 * through the five connection types and then tries the fallbacks for unknown input.
 */
#include "ConnectionTypeRows.h"

#include "WizardSequence.h"

#include <gtest/gtest.h>

namespace {

// Rows written as letters: W wireless LAN, E wired LAN, U USB, B Bluetooth, O wireless option.
QString letters(const QList<ConnectionRow> &rows)
{
    QString text;
    // The row's value is the index into "WEUBO", so it has to lie between 0 and 4: rows with the
    // values 1, 2 and 4 give "EUO". A new connection type needs a letter here.
    for (const ConnectionRow &row : rows)
        text += QLatin1Char("WEUBO"[row.value]);
    return text;
}

struct RowsCase
{
    int code;
    const char *rows;
    // Makes a failing case show its code instead of the raw bytes of the struct.
    friend void PrintTo(const RowsCase &c, std::ostream *os) { *os << "code " << c.code; }
};

class RowsForCode : public ::testing::TestWithParam<RowsCase>
{};

TEST_P(RowsForCode, FollowTheTable)
{
    EXPECT_EQ(letters(ConnectionTypeRows::rowsForCode(GetParam().code)), QString::fromLatin1(GetParam().rows))
        << GetParam().code;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, RowsForCode, ::testing::Values(
    RowsCase{1, "WEUB"},
    RowsCase{13, "WEUB"},   // 13 has no USB but still offers it
    RowsCase{2, "EUOB"},
    RowsCase{14, "EUOB"},
    RowsCase{3, "WEU"},
    RowsCase{15, "WEU"},
    RowsCase{4, "EUO"},
    RowsCase{16, "EUO"},
    RowsCase{5, "BEU"},
    RowsCase{17, "BEU"},
    RowsCase{6, "EU"},
    RowsCase{18, "EU"},
    RowsCase{7, "WUB"},
    RowsCase{8, "UOB"},
    RowsCase{10, "UO"},
    RowsCase{11, "BU"},
    RowsCase{19, "WB"},
    RowsCase{20, "OB"},
    RowsCase{0, "WU"},
    RowsCase{9, "WU"},
    RowsCase{12, "WU"},
    RowsCase{21, "WU"},
    RowsCase{24, "WU"},
    RowsCase{-1, "WU"}));
// clang-format on

TEST(ConnectionTypeRows, TitlesAnalyticsValuesAndPictures)
{
    struct Expected
    {
        int type;
        const char *title;
        const char *analytics;
        const char *picture;
    };
    for (const Expected &e :
         {Expected{ConnectionWirelessLAN, "INST_TXT_WIFI", "WiFi", "wirelessLan.png"},
          Expected{ConnectionWiredLAN, "INST_TXT_ETHERNET", "LAN", "wiredLan.png"},
          Expected{ConnectionUSB, "INST_TXT_USB", "USB", "usb.png"},
          Expected{ConnectionBluetooth, "INST_TXT_BLUETOOTH", "Bluetooth", "bluetooth.png"},
          Expected{ConnectionWirelessOption, "INST_TXT_WIFI_Option", "WiFi Option", "wirelessLan.png"}}) {
        const ConnectionRow &row = ConnectionTypeRows::row(e.type);
        EXPECT_EQ(ConnectionTypeRows::title(row), QString::fromLatin1(e.title));
        // Titles must differ between types, because the type is found again from the title alone.
        // The two wireless types share a picture but not a title.
        EXPECT_EQ(ConnectionTypeRows::valueForTitle(ConnectionTypeRows::title(row)), e.type);
        EXPECT_EQ(ConnectionTypeRows::analyticsValue(e.type), QString::fromLatin1(e.analytics));
        EXPECT_STREQ(row.pictureName, e.picture);
    }
    // The two fallbacks differ: an unknown title becomes wired LAN, while an unknown type is
    // reported as USB.
    EXPECT_EQ(ConnectionTypeRows::valueForTitle(QStringLiteral("no such title")), ConnectionWiredLAN);
    EXPECT_EQ(ConnectionTypeRows::analyticsValue(7), QStringLiteral("USB"));
}

}   // namespace
