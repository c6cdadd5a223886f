/*
 * Feeds lines of quoted keys to the firmware reply decoder and XML answers to the update reader,
 * then compares what comes back. The decoder cases form a table of input lines and expected maps
 * that one parameterised test runs, while the key and value splitter is also called directly. The
 * XML tests go through answer(), which converts the bytes and hands the result to a
 * QNInfoFirmUpdate that is then read by index.
 */
#include "QNDeviceFirmInfoGetter.h"
#include "QNInfoFirmUpdate.h"
#include "QNXMLConverter.h"

#include <gtest/gtest.h>

namespace {

// A decoder that returns nothing becomes a map with the key nil, so a case can tell that result
// from a decoded reply without a ModelInfo, which gives an empty map.
QVariantMap modelInfoOf(const QStringList &lines)
{
    const auto info = QNDeviceFirmInfoGetter::decodeFirmwareInfo(lines);
    return info ? info->value("RequestInfo").toMap().value("ModelInfo").toMap() : QVariantMap{{"nil", true}};
}

QVariantMap firm(const char *id, const char *version)
{
    return {{"Id", id}, {"Version", version}};
}

struct DecodeCase
{
    const char *name;
    QStringList lines;
    // Holds the ModelInfo part alone. A FIRMID is paired with the line after it: a FIRMVER there
    // makes one FirmInfo entry, while a SPEC there leaves the id as the model's own Id and its
    // value is lost.
    QVariantMap expected;
};

class DecodeFirmwareInfo : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(DecodeFirmwareInfo, BuildsTheModelInfo)
{
    // The generated test names are just case0, case1 and so on, so the readable name has to go
    // into the failure message.
    EXPECT_EQ(modelInfoOf(GetParam().lines), GetParam().expected) << GetParam().name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, DecodeFirmwareInfo, ::testing::Values(
    DecodeCase{"the PJL reply with its echoed command", {"@PJL INFO QNFIRMWARE", "MODEL=\"M1\"", "SPEC=\"S1\"", "FIRMID=\"MAIN\"", "FIRMVER=\"1.00\"", "FIRMID=\"SUB\"", "FIRMVER=\"2.00\"", ""}, {{"Name", "M1"}, {"Spec", "S1"}, {"OrderNumber", "ORDER_1"}, {"FirmInfo", QVariantList{firm("MAIN", "1.00"), firm("SUB", "2.00")}}}},
    DecodeCase{"FIRMID followed by SPEC records Id and loses SPEC", {"FIRMID=\"MAIN\"", "SPEC=\"S1\"", ""}, {{"Id", "MAIN"}, {"OrderNumber", "ORDER_1"}, {"FirmInfo", QVariantList{}}}},
    DecodeCase{"FIRMID as the last line is ignored", {"MODEL=\"M1\"", "FIRMID=\"MAIN\""}, {{"Name", "M1"}, {"OrderNumber", "ORDER_1"}, {"FirmInfo", QVariantList{}}}},
    DecodeCase{"FIRMID twice and an empty version record nothing", {"FIRMID=\"A\"", "FIRMID=\"B\"", "FIRMID=\"C\"", "FIRMVER=\"\"", ""}, {{"OrderNumber", "ORDER_1"}, {"FirmInfo", QVariantList{}}}},
    DecodeCase{"malformed and unknown lines are dropped, later keys overwrite", {"MODEL=\"A\"", "MODEL=X", "A=B=\"C\"", "COLOR=\"red\"", "MODEL=\"B\"", "\f"}, {{"Name", "B"}, {"OrderNumber", "ORDER_1"}, {"FirmInfo", QVariantList{}}}},
    DecodeCase{"one line is never read", {"MODEL=\"M1\""}, {{"OrderNumber", "ORDER_1"}, {"FirmInfo", QVariantList{}}}},
    DecodeCase{"no lines", {}, {{"nil", true}}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST(QNDeviceFirmInfoGetter, SplitsKeyAndQuotedValue)
{
    QString key, value;
    QNDeviceFirmInfoGetter::copyKeyAndValueFromString("MODEL=\"X1\"", &key, &value);
    EXPECT_EQ(key, "MODEL");
    EXPECT_EQ(value, "X1");
    // Both strings still hold the results of the call before, so the null value also shows that a
    // missing closing quote clears the old X1.
    QNDeviceFirmInfoGetter::copyKeyAndValueFromString("MODEL=\"X1", &key, &value);
    EXPECT_EQ(key, "MODEL");
    EXPECT_TRUE(value.isNull());
    QNDeviceFirmInfoGetter::copyKeyAndValueFromString("MODEL", &key, &value);
    EXPECT_TRUE(key.isNull());
}

QNInfoFirmUpdate answer(const QByteArray &xml)
{
    QNInfoFirmUpdate info;
    // A document that cannot be converted reaches setInfo() as an invalid QVariant.
    info.setInfo(QNXMLConverter::copyDictWithData(xml).value_or(QVariant()));
    return info;
}

TEST(QNInfoFirmUpdate, ExpandsOneEntryPerFirmwarePart)
{
    const QNInfoFirmUpdate info = answer(
        "<ResponseInfo><ModelInfo><Name>M1</Name><Description>D</Description>"
        "<FirmInfo><Id>MAIN</Id><FirmupdateTool><Jump>http://h/t.zip</Jump></FirmupdateTool></FirmInfo>"
        "<FirmInfo><Id>SUB</Id></FirmInfo></ModelInfo>"
        "<ModelInfo><Name>M2</Name></ModelInfo></ResponseInfo>");
    EXPECT_EQ(info.type(), "ResponseInfo");
    EXPECT_EQ(info.modelInfoCount(), 2);
    EXPECT_EQ(info.firmInfoCountInModel(0), 2);
    EXPECT_EQ(info.valueOfFirmInfoAtIndex(1, 0, "Id"), QVariant("SUB"));
    // M1 gives one entry for each of its two parts and M2 gives one although it has none, so 2 + 1
    // = 3.
    ASSERT_EQ(info.expandedInfoCount(), 3);
    // A part's entry takes over the Name and Description of its model, but not the list of parts.
    EXPECT_EQ(info.expandedInfoAtIndex(1),
              QVariantMap({{"Id", "SUB"}, {"Name", "M1"}, {"Description", "D"}}));
    EXPECT_EQ(info.expandedInfoAtIndex(2), QVariantMap({{"Name", "M2"}}));
    EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(0), "http://h/t.zip");
    // An entry without a tool gives an empty string, while index 3, past the last entry, gives no
    // value at all. Callers can tell the two apart.
    EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(1), "");
    EXPECT_FALSE(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(3));
    EXPECT_FALSE(info.valueOfModelInfoAtIndex(5, "Name"));
}

TEST(QNInfoFirmUpdate, OnlyTheFirstExpandedEntryNamesTheTool)
{
    const QNInfoFirmUpdate info =
        answer("<ResponseInfo><ModelInfo><Name>M1</Name></ModelInfo><ModelInfo><Name>M2</Name>"
               "<FirmInfo><FirmupdateTool><Jump>http://h/t.zip</Jump></FirmupdateTool></FirmInfo></ModelInfo>"
               "</ResponseInfo>");
    // M1 has no parts and fills entry 0 by itself, so the tool of M2 is not found there.
    EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(0), "");
}

TEST(QNInfoFirmUpdate, ToolAsTextAndOtherDocumentsNameNothing)
{
    // The address must stand in a Jump element; as plain text inside FirmupdateTool it is not
    // taken.
    EXPECT_EQ(answer("<ResponseInfo><ModelInfo><FirmInfo><FirmupdateTool>http://h/t.zip</FirmupdateTool>"
                     "</FirmInfo></ModelInfo></ResponseInfo>")
                  .firmUpdateToolJumpPathInExpandedInfoAtIndex(0),
              "");
    // This converts without trouble, but its root is not one the reader accepts, so it keeps no
    // type and no entries.
    const QNInfoFirmUpdate other = answer("<html><body>error</body></html>");
    EXPECT_TRUE(other.type().isEmpty());
    EXPECT_EQ(other.expandedInfoCount(), 0);
    QNInfoFirmUpdate empty;
    // A value that is not a map leaves the object without a document.
    empty.setInfo(QVariant("text"));
    EXPECT_FALSE(empty.hasDocument());
}

}   // namespace
