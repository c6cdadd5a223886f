/*
 * Checks two separate classifications of a printer's interfaces. One maps a model description to a
 * combination code and, through checkIF(), asks whether several models share it. The other,
 * getIFType(), scans the models' raw interface entries in list order and gives a type from 1 to 6.
 * Letter strings such as "UEW" build the input for both, either as a description or as raw
 * entries, and the last fixture puts such entries on a medium to compare the two on the same
 * model.
 */
#include "InterfaceCode.h"
#include "Bundle.h"
#include "MediumFixture.h"
#include "QNDictionaryKeys.h"
#include "QNODOSXCD.h"
#include "QNODOSXModel.h"

#include <gtest/gtest.h>

namespace {

// Interfaces written as letters: U USB, E wired LAN, W wireless LAN, B Bluetooth, O option.
QVariantMap description(const QString &letters)
{
    // All five keys are present, with false for a missing letter, unlike interfaces(), which
    // leaves the key out.
    return {{QNKey::kSupportUSB, letters.contains(QLatin1Char('U'))},
            {QNKey::kSupportEthernet, letters.contains(QLatin1Char('E'))},
            {QNKey::kSupportWiFi, letters.contains(QLatin1Char('W'))},
            {QNKey::kSupportBluetooth, letters.contains(QLatin1Char('B'))},
            {QNKey::kSupportWiFiOption, letters.contains(QLatin1Char('O'))}};
}

QVariantMap interfaces(const QString &letters)
{
    QVariantMap map;
    // clang-format off
    const std::pair<QChar, QLatin1String> keys[] = {
        {QLatin1Char('U'), QNKey::kUSB},
        {QLatin1Char('E'), QNKey::kWiredLAN},
        {QLatin1Char('W'), QNKey::kWirelessLAN},
        {QLatin1Char('B'), QNKey::kBluetooth},
        {QLatin1Char('O'), QNKey::kOptionWirelessLAN},
    };
    // clang-format on
    for (const auto &[letter, key] : keys)
        if (letters.contains(letter))
            map.insert(key, true);
    // Holds only the interfaces that were named. The difference between an absent entry and false
    // matters for USB, which the model description assumes when it is absent.
    return map;
}

struct CodeCase
{
    const char *interfaces;
    int code;
    friend void PrintTo(const CodeCase &c, std::ostream *os) { *os << '"' << c.interfaces << '"'; }
};

class InterfaceCombinationCode : public ::testing::TestWithParam<CodeCase>
{};

// The codes follow a pattern. With USB and wired LAN they run WB, OB, W, O, B, none as 1 to 6.
// Without wired LAN add 6, without USB add 12: "UEO" is 4, "UO" is 10, "EO" is 16 and "O" is 22.
// The value 0 lies outside the pattern and marks a combination without a code.
TEST_P(InterfaceCombinationCode, FollowsTheTable)
{
    EXPECT_EQ(interfaceCombinationCode(description(QString::fromLatin1(GetParam().interfaces))),
              GetParam().code)
        << GetParam().interfaces;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllCodes, InterfaceCombinationCode, ::testing::Values(
    CodeCase{"UEWB", 1},
    CodeCase{"UEOB", 2},
    CodeCase{"UEW", 3},
    CodeCase{"UEO", 4},
    CodeCase{"UEB", 5},
    CodeCase{"UE", 6},
    CodeCase{"UWB", 7},
    CodeCase{"UOB", 8},
    CodeCase{"UW", 9},
    CodeCase{"UO", 10},
    CodeCase{"UB", 11},
    CodeCase{"U", 12},
    CodeCase{"EWB", 13},
    CodeCase{"EOB", 14},
    CodeCase{"EW", 15},
    CodeCase{"EO", 16},
    CodeCase{"EB", 17},
    CodeCase{"E", 18},
    CodeCase{"WB", 19},
    CodeCase{"OB", 20},
    CodeCase{"W", 21},
    CodeCase{"O", 22},
    CodeCase{"B", 23},
    CodeCase{"", 24},
    // Wireless LAN together with the optional module is not classified.
    CodeCase{"WO", 0},
    CodeCase{"UEWO", 0},
    CodeCase{"UEWBO", 0},
    CodeCase{"WBO", 0}));
// clang-format on

struct IFTypeCase
{
    // The order counts, because the scan can stop before the end of the list.
    QStringList models;
    int type;
    friend void PrintTo(const IFTypeCase &c, std::ostream *os)
    {
        *os << '"' << c.models.join(u',').toStdString() << '"';
    }
};

class GetIFType : public ::testing::TestWithParam<IFTypeCase>
{};

// The scan gathers interfaces over the models and stops once both USB and wired LAN were seen. USB
// with wired LAN gives 2, with wireless 3, with both 4; the optional module in place of wireless
// gives 5 without and 6 with wired LAN. Everything else is 1, including USB alone and any list
// without USB. For "U", "E", "W" the scan ends at "E", so the result is 2 and not 4.
TEST_P(GetIFType, ScansModelsUntilUSBAndWiredAreFound)
{
    // The last three entries are irregular. In "strings" the text "YES" and the number 1 count as
    // true. In "falsy" the wired value "000" has to count as false for the expected 1, although
    // QVariant::toBool() would read it as true. In "flat" the interfaces are a plain string
    // instead of a dictionary, so that model adds nothing and the scan moves on.
    const QVariantMap models{
        {QStringLiteral("U"), MediumFixture::model(interfaces(QStringLiteral("U")))},
        {QStringLiteral("E"), MediumFixture::model(interfaces(QStringLiteral("E")))},
        {QStringLiteral("W"), MediumFixture::model(interfaces(QStringLiteral("W")))},
        {QStringLiteral("O"), MediumFixture::model(interfaces(QStringLiteral("O")))},
        {QStringLiteral("UE"), MediumFixture::model(interfaces(QStringLiteral("UE")))},
        {QStringLiteral("UW"), MediumFixture::model(interfaces(QStringLiteral("UW")))},
        {QStringLiteral("UO"), MediumFixture::model(interfaces(QStringLiteral("UO")))},
        {QStringLiteral("UWO"), MediumFixture::model(interfaces(QStringLiteral("UWO")))},
        // Any value is read for its boolean meaning here.
        {QStringLiteral("strings"), MediumFixture::model({{QStringLiteral("USB"), QStringLiteral("YES")},
                                                          {QStringLiteral("WiredLAN"), qint64(1)}})},
        {QStringLiteral("falsy"),
         MediumFixture::model({{QStringLiteral("USB"), QStringLiteral("no")},
                               {QStringLiteral("WiredLAN"), QStringLiteral("000")}})},
        {QStringLiteral("flat"), QVariantMap{{QStringLiteral("Interfaces"), QStringLiteral("USB")}}},
    };
    // Passed in directly, so these cases need no medium; the call with one argument further down
    // relies on the medium's model info.
    const QVariantMap modelInfo{{QStringLiteral("Model"), models}};
    EXPECT_EQ(QNODOSXCD::getIFType(GetParam().models, modelInfo), GetParam().type)
        << GetParam().models.join(u',').toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Scans, GetIFType, ::testing::Values(
    IFTypeCase{{}, 1},
    IFTypeCase{{"UW", "UE"}, 4},   // wireless was already seen when the scan stops
    IFTypeCase{{"UE", "UW"}, 2},   // stops after the first model, wireless never seen
    IFTypeCase{{"U", "E", "W"}, 2},
    IFTypeCase{{"U", "W"}, 3},
    IFTypeCase{{"U", "O"}, 5},
    IFTypeCase{{"UO", "E"}, 6},
    IFTypeCase{{"UWO", "E"}, 4},   // first match wins
    IFTypeCase{{"U"}, 1},
    IFTypeCase{{"E", "W"}, 1},   // no USB at all
    IFTypeCase{{"missing", "U"}, 1},
    IFTypeCase{{"strings"}, 2},
    IFTypeCase{{"falsy", "U"}, 1},
    IFTypeCase{{"flat", "UE"}, 2}));
// clang-format on

class MediumInterfaces : public ::testing::Test
{
protected:
    // A and B have the same interfaces and C has others, which gives checkIF() both an agreeing
    // and a disagreeing pair.
    void SetUp() override
    {
        medium.writeCommon();
        medium.writeModels({
            {QStringLiteral("Norvale A"), MediumFixture::model(interfaces(QStringLiteral("U")))},
            {QStringLiteral("Norvale B"), MediumFixture::model(interfaces(QStringLiteral("U")))},
            {QStringLiteral("Norvale C"), MediumFixture::model(interfaces(QStringLiteral("UEW")))},
            // No "USB" entry: the model description still says USB.
            {QStringLiteral("Norvale D"), MediumFixture::model({{QStringLiteral("WiredLAN"), true}})},
        });
        Bundle::setMainBundlePath(medium.bundlePath());
    }
    ScopedMediumState state;
    MediumFixture medium;
};

// Each model gets its own code and the result is the one they share. A and B are both 12, so the
// answer is 12; C is 3, so adding it gives 0. An empty list gives 24, the code for no interface at
// all, and not 0.
TEST_F(MediumInterfaces, CheckIFAgreesOnOneCodeOrGivesZero)
{
    // clang-format off
    const struct
    {
        QStringList models;
        int code;
    } cases[] = {
        {{}, 24},   // no models: nothing to choose on a model list
        {{"Norvale A"}, 12},
        {{"Norvale C"}, 3},
        {{"Norvale A", "Norvale B"}, 12},
        {{"Norvale A", "Norvale C"}, 0},
        {{"Norvale A", "Norvale B", "Norvale C"}, 0},
        {{"Norvale X"}, 12},   // a model the model info does not know: USB only
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(checkIF(c.models), c.code) << c.models.join(u',').toStdString();
}

TEST_F(MediumInterfaces, MissingUSBMeansUSBForTheModelButNotForTheDistribution)
{
    // The raw entry lists wired LAN only. The description adds USB, so the model becomes "UE" with
    // code 6, while getIFType() reads the entry as it stands, finds no USB and returns 1.
    const QVariantMap d = QNODOSXModel::initWithName(QStringLiteral("Norvale D"));
    EXPECT_TRUE(d.value(QNKey::kSupportUSB).toBool());
    EXPECT_EQ(isIFType(QStringLiteral("Norvale D")), 6);
    EXPECT_EQ(QNODOSXCD::getIFType({QStringLiteral("Norvale D")}), 1);
}

}   // namespace
