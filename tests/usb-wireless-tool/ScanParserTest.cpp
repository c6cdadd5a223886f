// The scan text parser and the readers of the status, report code and option replies.
#include "ZAVISetupMachine.h"

#include <gtest/gtest.h>

namespace {

// Labels and values pair by position, the tag included: 458843 takes 1-13, Auth takes FFFFF, and
// LDEV itself becomes a key whose value is VDEV.
const QString kDeviceLines = QStringLiteral("LDEV,458842,458843,Auth,459333,458971.2\r\n"
                                            "VDEV,1,1-13,FFFFF,2,00:11:22:33:44:55\r\n");
// The tag and four labels make five fields, so a VAP line that splits into more than five has
// surplus commas to account for.
const QString kNetworkLabels = QStringLiteral("LAP,458848.*,458851.*,459713.*,459714.*\r\n");

// Uses EXPECT because ASSERT cannot return from a function that has a result. On failure the
// caller gets an empty list, which names() can still walk but result[0] cannot index.
QVariantList parsed(const QString &text)
{
    const auto result = ZAVISetupMachine::strResultToArrResult(text);
    EXPECT_TRUE(result) << qPrintable(text);
    return result.value_or(QVariantList());
}

// Element 0 is the device map, so the walk starts at 1. An entry without the name label adds an
// empty string instead of being skipped, which makes an unexpected certificate entry show up in
// comparisons.
QStringList names(const QVariantList &result)
{
    QStringList list;
    for (qsizetype i = 1; i < result.size(); ++i)
        list += result[i].toMap().value(QStringLiteral("458848.*")).toString();
    return list;
}

TEST(ScanText, KeysDeviceNetworksAndCertificatesByTheirLabels)
{
    // The first line says 5 although six lines follow, and the VCE line at the end is still
    // expected in the result. That number is therefore no limit on the lines read.
    const QVariantList result =
        parsed(QStringLiteral("5\r\n") + kDeviceLines + kNetworkLabels +
               QStringLiteral("VAP,Home,6,3,4\r\nLCE,459331.*,459332.*\r\nVCE,1,61-62\r\n"));
    // The order is device, network, certificate. This has to be an ASSERT, since the checks below
    // index all three.
    ASSERT_EQ(result.size(), 3);
    const QVariantMap device = result[0].toMap();
    EXPECT_EQ(device.value("LDEV").toString(), "VDEV");
    EXPECT_EQ(device.value("458843").toString(), "1-13");
    EXPECT_EQ(device.value("Auth").toString(), "FFFFF");
    EXPECT_EQ(device.value("458971.2").toString(), "00:11:22:33:44:55");
    // This key is not among the LDEV labels: the parser adds it. It is 1 here, with one
    // certificate accepted, and 0 in the tests where none is.
    EXPECT_EQ(device.value("459329").toInt(), 1);
    // Comparing the whole map also catches stray keys, which single lookups would miss.
    EXPECT_EQ(
        result[1].toMap(),
        (QVariantMap{
            {"LAP", "VAP"}, {"458848.*", "Home"}, {"458851.*", "6"}, {"459713.*", "3"}, {"459714.*", "4"}}));
    EXPECT_EQ(result[2].toMap(), (QVariantMap{{"LCE", "VCE"}, {"459331.*", "1"}, {"459332.*", "61-62"}}));
}

// An empty expected list means the line is dropped, while a list holding one empty string means a
// network with an empty name.
struct NameCase
{
    const char *valueLine;
    QStringList expected;
};

// A dollar escapes the character after it. Unescaped surplus commas go back into the name because
// the last three fields are fixed: VAP,a,b,c,6,3,4 has seven fields where five are due, so the
// first three after the tag rejoin as a,b,c.
class ScanNetworkLine : public ::testing::TestWithParam<NameCase>
{};

TEST_P(ScanNetworkLine, YieldsItsName)
{
    const auto &c = GetParam();
    const QVariantList result =
        parsed(QStringLiteral("3\r\n") + kDeviceLines + kNetworkLabels + QString::fromUtf8(c.valueLine));
    EXPECT_EQ(names(result), c.expected) << c.valueLine;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, ScanNetworkLine, ::testing::Values(
    NameCase{"VAP,a$,b,6,3,4\r\n", {"a,b"}},          // escaped comma
    NameCase{"VAP,a$$b,6,3,4\r\n", {"a$b"}},          // escaped dollar
    NameCase{"VAP,a$$,6,3,4\r\n", {"a$"}},            // a dollar at the end, then the separator
    NameCase{"VAP,a,b,6,3,4\r\n", {"a,b"}},           // one surplus field rejoined into the name
    NameCase{"VAP,a,b,c,6,3,4\r\n", {"a,b,c"}},
    NameCase{"VAP,,6,3,4\r\n", {""}},
    NameCase{"VAP,Home,6,3\r\n", {}},                 // too few fields
    NameCase{"VAP,Home,6,3,4\r\nVAP,Cafe,1,1,1\r\n", {"Home", "Cafe"}}));
// clang-format on

TEST(ScanText, SkipsValueLinesBeforeTheirLabelsAndOfTheWrongLength)
{
    // The first three value lines come before any label line of their kind. The later VCE line has
    // its labels but one field too many, and unlike a network line it is not rejoined.
    const QVariantList result =
        parsed(QStringLiteral("6\r\nVAP,Early,6,3,4\r\nVCE,1,61\r\nVDEV,1,2\r\n") + kNetworkLabels +
               QStringLiteral("LCE,459331.*,459332.*\r\nVCE,1,61,extra\r\nVAP,Home,6,3,4\r\n"));
    // Had a VCE line been accepted, names() would return an extra empty string here.
    EXPECT_EQ(names(result), QStringList{"Home"});
    EXPECT_EQ(result[0].toMap(), (QVariantMap{{"459329", 0}}));
}

// A label line without 459713.* or 459714.* fails the whole parse, whereas a bad value line is
// merely left out.
TEST(ScanText, FailsWhenTheNetworkLabelsLackAuthenticationOrEncryption)
{
    for (const char *labels : {"LAP,458848.*,459713.*", "LAP,458848.*,459714.*", "LAP"})
        EXPECT_FALSE(
            ZAVISetupMachine::strResultToArrResult(QStringLiteral("2\r\n%1\r\nVAP,x\r\n").arg(labels)))
            << labels;
}

// Text without usable lines is a success with a device map alone, so callers cannot take it for a
// failed parse.
TEST(ScanText, WithoutDataLinesIsJustTheDevice)
{
    for (const QString &text : {QString(), QStringLiteral("0"), QStringLiteral("garbage")})
        EXPECT_EQ(parsed(text), (QVariantList{QVariantMap{{"459329", 0}}})) << qPrintable(text);
}

TEST(ScanText, AccumulatesRepeatedAttempts)
{
    // The second copy puts another count line and another set of labels in the middle of the text.
    // Networks are appended without removing duplicates, and the repeated device lines add no
    // second device entry, which would appear as an empty name.
    const QString attempt =
        QStringLiteral("4\r\n") + kDeviceLines + kNetworkLabels + QStringLiteral("VAP,Home,6,3,4\r\n");
    EXPECT_EQ(names(parsed(attempt + attempt)), (QStringList{"Home", "Home"}));
}

TEST(ScanText, IsBoundedInLinesFieldsAndLineLength)
{
    QString text = QStringLiteral("1\r\n") + kNetworkLabels;
    // This and the next line are well formed apart from their size, and each is dropped without
    // ending the parse.
    text += QStringLiteral("VAP,%1,6,3,4\r\n").arg(QString(9000, 'n'));                     // line too long
    // The name alone splits into 301 fields, the last one empty. Rejoining would accept them if
    // the number of fields had no bound.
    text += QStringLiteral("VAP,%1,6,3,4\r\n").arg(QString(300, ',').replace(",", "x,"));   // too many fields
    text += QStringLiteral("VAP,Kept,6,3,4\r\n");
    // With Kept, 1101 valid networks are offered, so a result below 1024 shows that reading stops
    // early yet still succeeds.
    for (int i = 0; i < 1100; ++i)
        text += QStringLiteral("VAP,Late,6,3,4\r\n");
    const QStringList found = names(parsed(text));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.front(), "Kept");
    EXPECT_LT(found.size(), 1024);
}

struct ReplyCase
{
    const char *reply;   // nullptr: no reply at all
    int expected;
};

// The result is the code itself, -1 when the reply, its echo or the code is absent, or 2 when the
// text after the echo is not a plain number for object 459619. The eleven-digit case does not fit
// an int and gives 2 as well.
class ReportCodeReply : public ::testing::TestWithParam<ReplyCase>
{};

TEST_P(ReportCodeReply, IsReadStrictly)
{
    const auto &c = GetParam();
    // A null pointer has to become std::nullopt, because fromUtf8 would turn it into an empty
    // string, which is a different case.
    const std::optional<QString> reply = c.reply ? std::optional(QString::fromUtf8(c.reply)) : std::nullopt;
    EXPECT_EQ(ZAVISetupMachine::reportCodeFromReply(reply), c.expected) << (c.reply ? c.reply : "(none)");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, ReportCodeReply, ::testing::Values(
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"459619:5\"\r\n\f", 5},
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"459619:0\"\r\n\f", 0},
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"459619:123\"", 123},
    ReplyCase{nullptr, -1},
    ReplyCase{"", -1},
    ReplyCase{"\"459619:5\"\r\n", -1},                                  // no echoed command
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n459619:5\r\n\f", 2},            // no quotes
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"45961\"\r\n\f", 2},           // shorter than the object
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"459619:\"\r\n\f", -1},        // empty code
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"458867:5\"\r\n\f", 2},        // another object
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"459619:-3\"\r\n\f", 2},
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"459619:5x\"\r\n\f", 2},
    ReplyCase{"@PJL INQUIRE OBJQNNET\r\n\"459619:99999999999\"\r\n\f", 2}));
// clang-format on

TEST(SettingStatusReply, IsTheFirstQuotedValueAfterTheEcho)
{
    const auto status = [](const char *reply) {
        return ZAVISetupMachine::settingResultFromReply(QString::fromUtf8(reply));
    };
    EXPECT_EQ(status("@PJL INQUIRE OBJQNNET\r\n\"458867:1\"\r\n\f"), QStringLiteral("458867:1"));
    EXPECT_EQ(status("@PJL INQUIRE OBJQNNET\r\nx\"458867:0\"y\"z\"\f"), QStringLiteral("458867:0"));
    // After the echo, a value that cannot be read gives a present but empty string. An optional
    // without a value would not compare equal to QString().
    EXPECT_EQ(status("@PJL INQUIRE OBJQNNET\r\n458867:1\r\n\f"), QString());   // no quotes: empty
    EXPECT_EQ(status("@PJL INQUIRE OBJQNNET\r\n\"458867:1"), QString());
    // A quoted value of 300 characters is refused as too long, with the same empty result.
    EXPECT_EQ(status(QByteArray("@PJL INQUIRE OBJQNNET\r\n\"" + QByteArray(300, '1') + "\"")), QString());
    // Without the echo there is no result at all, unlike the empty strings above.
    EXPECT_FALSE(status("\"458867:1\""));
    EXPECT_FALSE(ZAVISetupMachine::settingResultFromReply(std::nullopt));
}

TEST(WirelessOptionReply, IsTheOneLineAfterTheEcho)
{
    const auto option = [](const char *reply) {
        return ZAVISetupMachine::wirelessOptionFromReply(QString::fromUtf8(reply));
    };
    EXPECT_EQ(option("@PJL DINQUIRE WLANOPTION\r\n1\r\n\f"), QStringLiteral("1"));
    // The form feed may be missing, but the line end may not, as the reply ending right after 1
    // shows below.
    EXPECT_EQ(option("@PJL DINQUIRE WLANOPTION\r\n0\r\n"), QStringLiteral("0"));
    EXPECT_FALSE(option("@PJL DINQUIRE WLANOPTION\r\n1\r\n2\r\n\f"));
    EXPECT_FALSE(option("@PJL DINQUIRE WLANOPTION\r\n1"));
    EXPECT_FALSE(option("1\r\n"));
    EXPECT_FALSE(ZAVISetupMachine::wirelessOptionFromReply(std::nullopt));
}

TEST(PickupResponse, TakesTheQuotedAnswerOrTheRest)
{
    const QString command = QStringLiteral("@PJL X\r\n");
    // Text before the command and after the closing quote is ignored. Without an opening quote the
    // whole rest is the answer, and an unclosed quote or a missing command gives none.
    EXPECT_EQ(ZAVISetupMachine::pickupResponseWithPJLCommand(command, "a@PJL X\r\n\"v\"tail"),
              QStringLiteral("v"));
    EXPECT_EQ(ZAVISetupMachine::pickupResponseWithPJLCommand(command, "@PJL X\r\nrest"),
              QStringLiteral("rest"));
    EXPECT_FALSE(ZAVISetupMachine::pickupResponseWithPJLCommand(command, "@PJL X\r\n\"open"));
    EXPECT_FALSE(ZAVISetupMachine::pickupResponseWithPJLCommand(command, "@PJL Y\r\n"));
}

}   // namespace
