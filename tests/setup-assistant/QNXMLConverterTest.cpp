/*
 * Converts nested variant maps to XML text and back, and checks which documents are turned down.
 * Writing goes through copyXMLWithPropertyList and reading through copyDictWithData, and one test
 * feeds the first into the second to show what is lost on the way. The table of reading cases runs
 * through read(), which turns a refusal into a marker value, so accepted and refused documents are
 * compared in the same way.
 */
#include "QNXMLConverter.h"

#include <gtest/gtest.h>

namespace {

// A document that is read yields a map keyed by its root element, so it can never equal the plain
// string that marks a refusal.
QVariant read(const QByteArray &xml)
{
    return QNXMLConverter::copyDictWithData(xml).value_or(QVariant(QStringLiteral("<refused>")));
}

// A QVariantMap is sorted by key, so Count comes out before FirmInfo although it was put in later.
// The empty array, the invalid value and the key with a space leave no element behind.
TEST(QNXMLConverter, WritesArraysAsSiblingsWithoutIndentation)
{
    const QVariantMap request{{"FirmInfo", QVariantList{QVariantMap{{"Id", "MAIN"}, {"Version", "1.00"}},
                                                        QVariantMap{{"Id", "SUB"}, {"Version", "2.00"}}}},
                              {"Empty", QVariantList{}},
                              {"Count", 7},
                              {"Missing", QVariant()},
                              {"bad name", "skipped"},
                              {"Text", "a<b&c"}};
    const auto xml = QNXMLConverter::copyXMLWithPropertyList(request, "RequestInfo");
    ASSERT_TRUE(xml);
    EXPECT_EQ(*xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestInfo><Count>7</Count>"
                    "<FirmInfo><Id>MAIN</Id><Version>1.00</Version></FirmInfo>"
                    "<FirmInfo><Id>SUB</Id><Version>2.00</Version></FirmInfo>"
                    "<Text>a&lt;b&amp;c</Text></RequestInfo>");
    // An XML name cannot begin with a digit. A bad key merely loses its entry, but a bad root name
    // makes the whole call return nothing.
    EXPECT_FALSE(QNXMLConverter::copyXMLWithPropertyList(request, "1root"));
}

// The number 12 returns as "12", a list of one returns as its bare element, and an empty list is
// gone. Only lists of two or more keep their shape, so readers must accept both forms.
TEST(QNXMLConverter, RoundTripTurnsNumbersToTextAndDropsArrayShapes)
{
    const QVariantMap original{{"A", 12},
                               {"One", QVariantList{"only"}},
                               {"None", QVariantList{}},
                               {"Nested", QVariantMap{{"B", "x"}, {"C", QVariantList{"1", "2"}}}}};
    const QVariant back = read(*QNXMLConverter::copyXMLWithPropertyList(original, "R"));
    EXPECT_EQ(back,
              QVariant(QVariantMap{
                  {"R", QVariantMap{{"A", "12"},
                                    {"One", "only"},
                                    {"Nested", QVariantMap{{"B", "x"}, {"C", QVariantList{"1", "2"}}}}}}}));
}

struct ReadCase
{
    // Shown on failure, since the generated test names carry just an index.
    const char *name;
    QByteArray xml;
    QVariant expected;
};

class QNXMLConverterRead : public ::testing::TestWithParam<ReadCase>
{};

// The oversized row passes the limit by its tags alone: kMaxDocumentBytes characters of text plus
// 7 bytes for the opening and closing element.
TEST_P(QNXMLConverterRead, MapsElementsToValues)
{
    EXPECT_EQ(read(GetParam().xml), GetParam().expected) << GetParam().name;
}

// Must hold the same text as the fallback in read(), or the refusal rows would not match.
const QVariant refused{QStringLiteral("<refused>")};

// nested(2) gives "<a><a></a></a>", so the argument is the number of open elements at the deepest
// point.
QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, QNXMLConverterRead, ::testing::Values(
    ReadCase{"one child is a dictionary, not a list", "<R><FirmInfo><Id>M</Id></FirmInfo></R>", QVariantMap{{"R", QVariantMap{{"FirmInfo", QVariantMap{{"Id", "M"}}}}}}},
    ReadCase{"repeated children in document order", "<R><X>2</X><Y/><X>1</X></R>", QVariantMap{{"R", QVariantMap{{"X", QVariantList{"2", "1"}}, {"Y", ""}}}}},
    ReadCase{"empty element", "<R/>", QVariantMap{{"R", ""}}},
    ReadCase{"mixed content keeps the children only", "<R>text<A>x</A>more</R>", QVariantMap{{"R", QVariantMap{{"A", "x"}}}}},
    ReadCase{"text, CDATA and entities joined", "<R>a&amp;<![CDATA[<b>]]><!-- c -->d</R>", QVariantMap{{"R", "a&<b>d"}}},
    ReadCase{"attributes play no part", "<R k=\"v\"><A z=\"1\">t</A></R>", QVariantMap{{"R", QVariantMap{{"A", "t"}}}}},
    ReadCase{"malformed", "<R><A></R>", refused},
    ReadCase{"not XML", "", refused},
    ReadCase{"a DTD is refused", "<!DOCTYPE R [<!ENTITY e \"x\">]><R>&e;</R>", refused},
    ReadCase{"an external DTD is refused", "<!DOCTYPE R SYSTEM \"file:///etc/passwd\"><R/>", refused},
    ReadCase{"too deep", nested(QNXMLConverter::kMaxDepth + 1), refused},
    ReadCase{"too large", "<R>" + QByteArray(QNXMLConverter::kMaxDocumentBytes, 'x') + "</R>", refused}),
    [](const auto &info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST(QNXMLConverter, DepthLimitStillReadsNormalDocuments)
{
    // Guards against a limit that bites too early: one level below it must still be read.
    EXPECT_NE(read(nested(QNXMLConverter::kMaxDepth - 1)), refused);
}

// A web address and a missing local file both end in an empty result, so a caller cannot tell the
// two apart from it.
TEST(QNXMLConverter, ReadsOnlyLocalFiles)
{
    EXPECT_FALSE(QNXMLConverter::copyDictWithURLString("http://127.0.0.1:1/answer.xml"));
    EXPECT_FALSE(QNXMLConverter::copyDictWithURLString("/nonexistent/answer.xml"));
}

}   // namespace
