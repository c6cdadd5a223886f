// The value encodings of the device's network objects.
#include "ZAVITranslate.h"

#include <gtest/gtest.h>

namespace {

// Both texts are read as UTF-8, so a case may hold bytes outside ASCII as escapes.
struct TextCase
{
    const char *input;
    const char *expected;
};

class HexDashEncoding : public ::testing::TestWithParam<TextCase>
{};

TEST_P(HexDashEncoding, EncodesUtf8BytesAndDividesThem)
{
    const auto &c = GetParam();
    EXPECT_EQ(ZAVITranslate::hexDash(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, HexDashEncoding, ::testing::Values(
    TextCase{"", ""},
    TextCase{"A", "0x41"},              // one byte gets the 0x prefix
    TextCase{"abc", "61-62-63"},
    TextCase{"Home", "48-6f-6d-65"},
    TextCase{"\xc3\xa9", "c3-a9"},      // UTF-8 bytes, lower case
    TextCase{"a,b", "61-2c-62"}));
// clang-format on

class DividingString : public ::testing::TestWithParam<TextCase>
{};

// Pairs are cut from the left and an odd last character stands alone: 61626 gives 61-62-6. Up to
// three characters nothing is divided, but exactly two get the 0x prefix, so 61 gives 0x61 while
// 616 stays as it is.
TEST_P(DividingString, DividesOnlyTextsLongerThanThree)
{
    const auto &c = GetParam();
    EXPECT_EQ(ZAVITranslate::dividingString(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
        << c.input;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, DividingString, ::testing::Values(
    TextCase{"", ""},
    TextCase{"6", "6"},
    TextCase{"61", "0x61"},
    TextCase{"616", "616"},
    TextCase{"6162", "61-62"},
    TextCase{"61626", "61-62-6"},
    TextCase{"A1b2C3d4E5", "A1-b2-C3-d4-E5"}));   // letter case kept
// clang-format on

using Translation = std::optional<QString> (*)(const QString &);

// The function under test is part of the case, so one test body serves both translations. An
// expected nullopt means that the input must be refused.
struct OptionalCase
{
    Translation translate;
    const char *input;
    std::optional<const char *> expected;
};

class RefusingTranslation : public ::testing::TestWithParam<OptionalCase>
{};

TEST_P(RefusingTranslation, GivesTheValueOrNothing)
{
    const auto &c = GetParam();
    const auto result = c.translate(QString::fromUtf8(c.input));
    // Fatal, because the comparison below reads both optionals after checking only the result.
    ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.input;
    if (result) {
        EXPECT_EQ(*result, QString::fromUtf8(*c.expected));
    }
}

const Translation address = &ZAVITranslate::stringIPToHexFormatString;
const Translation decoded = &ZAVITranslate::UTF8StrToString;

// clang-format off
INSTANTIATE_TEST_SUITE_P(DottedAddresses, RefusingTranslation, ::testing::Values(
    OptionalCase{address, "192.168.1.10", "C0-A8-01-0A"},
    OptionalCase{address, "255.255.255.0", "FF-FF-FF-00"},
    OptionalCase{address, "0.0.0.0", "00-00-00-00"},
    OptionalCase{address, "192.168.1.256", std::nullopt},
    OptionalCase{address, "192.168.1", std::nullopt},
    OptionalCase{address, "192.168.1.1.1", std::nullopt},
    OptionalCase{address, "192.168.1.+1", std::nullopt},
    OptionalCase{address, "192.168..1", std::nullopt},
    OptionalCase{address, "192.168.1.1\"", std::nullopt},
    OptionalCase{address, "", std::nullopt}));

// Decoding takes either letter case and the 0x form of a single byte. Unlike an address, an empty
// input is a value here and gives an empty text, not a refusal. The bytes ff and fe never occur in
// UTF-8, so well-formed digits can still be refused.
INSTANTIATE_TEST_SUITE_P(HexDashValues, RefusingTranslation, ::testing::Values(
    OptionalCase{decoded, "", ""},
    OptionalCase{decoded, "61-62-63", "abc"},
    OptionalCase{decoded, "0x41", "A"},
    OptionalCase{decoded, "C3-A9", "\xc3\xa9"},
    OptionalCase{decoded, "ff-fe", std::nullopt},      // not UTF-8
    OptionalCase{decoded, "61-6", std::nullopt},       // odd digit count
    OptionalCase{decoded, "61-zz", std::nullopt}));
// clang-format on

TEST(ZAVITranslate, WritesBytesAsTwoUpperCaseDigits)
{
    EXPECT_EQ(ZAVITranslate::intToString(0), QStringLiteral("00"));
    EXPECT_EQ(ZAVITranslate::intToString(10), QStringLiteral("0A"));
    EXPECT_EQ(ZAVITranslate::intToString(255), QStringLiteral("FF"));
    // 256 would need a third digit, so values outside 0 to 255 give nothing.
    EXPECT_FALSE(ZAVITranslate::intToString(256));
    EXPECT_FALSE(ZAVITranslate::intToString(-1));
}

// A character that is no hexadecimal digit still takes up a place: 1g is 1 * 16 + 0 = 0x10.
// Seventeen F digits make 68 one-bits. The upper ones are lost and all that remain are set, which
// reads as -1 in a signed type.
TEST(ZAVITranslate, ReadsHexadecimalWithOtherCharactersAsZero)
{
    EXPECT_EQ(ZAVITranslate::stringToLong(QStringLiteral("FFFFF")), 0xFFFFF);
    EXPECT_EQ(ZAVITranslate::stringToLong(QStringLiteral("1d040")), 0x1D040);
    EXPECT_EQ(ZAVITranslate::stringToLong(QStringLiteral("1g")), 0x10);
    EXPECT_EQ(ZAVITranslate::stringToLong(QString()), 0);
    EXPECT_EQ(ZAVITranslate::stringToLong(QStringLiteral("FFFFFFFFFFFFFFFFF")), -1);   // wraps, no overflow
}

}   // namespace
