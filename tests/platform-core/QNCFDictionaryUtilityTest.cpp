/*
 * Exercises helper functions that read and write a QVariantMap through a pointer, with C strings
 * as keys. Add leaves a present key alone while Set replaces its value, and unusable input to the
 * setters tried here leaves the map unchanged. The numeric and boolean getters answer a missing
 * key or a wrong type with 0 or false, so a caller cannot tell that from a stored 0 or false. Each
 * test builds its own maps, so their order does not matter.
 */
#include "QNCFDictionaryUtility.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so this can be converted neither as a key
// nor as a text.
const char invalidUtf8[] = "\xff\xfe";

TEST(DictionaryUtility, AddKeepsAnExistingEntrySetReplacesIt)
{
    QVariantMap dict{{QStringLiteral("k"), QStringLiteral("text")}};
    // The key already holds text, so adding a number, a string or a QVariant must leave it as it
    // is, whatever the type.
    QNCFDictionaryUtilityAddNumber(&dict, "k", 7);
    EXPECT_EQ(dict.value(QStringLiteral("k")), QVariant(QStringLiteral("text")));
    QNCFDictionaryUtilityAddCString(&dict, "k", "other");
    QNCFDictionaryUtilityAddValue(&dict, "k", QVariant(1));
    EXPECT_EQ(dict.value(QStringLiteral("k")), QVariant(QStringLiteral("text")));

    // Each Set also changes the type of the value, from text to number, text, real and boolean:
    // the old type puts no limit on the new one.
    QNCFDictionaryUtilitySetNumber(&dict, "k", -5);
    EXPECT_EQ(dict.value(QStringLiteral("k")), QVariant(-5));
    QNCFDictionaryUtilitySetCString(&dict, "k", "Büro");
    EXPECT_EQ(dict.value(QStringLiteral("k")), QVariant(QStringLiteral("Büro")));
    QNCFDictionaryUtilitySetValue(&dict, "k", QVariant(2.5));
    EXPECT_EQ(dict.value(QStringLiteral("k")), QVariant(2.5));
    QNCFDictionaryUtilitySetBoolean(&dict, "k", true);
    EXPECT_EQ(dict.value(QStringLiteral("k")), QVariant(true));

    QNCFDictionaryUtilityAddCString(&dict, "new", "n");
    EXPECT_EQ(dict.value(QStringLiteral("new")), QVariant(QStringLiteral("n")));
}

TEST(DictionaryUtility, SetDataStoresTheTextBytesWithoutTheTerminator)
{
    QVariantMap dict;
    QNCFDictionaryUtilitySetData(&dict, "d", "abc");
    const QVariant value = dict.value(QStringLiteral("d"));
    // The type is checked first because a stored QString would also convert through toByteArray
    // and pass the comparisons below.
    ASSERT_EQ(value.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(value.toByteArray(), QByteArray("abc"));
    EXPECT_EQ(value.toByteArray().size(), 3);
}

TEST(DictionaryUtility, MissingOrUnconvertibleInputsChangeNothing)
{
    QVariantMap dict{{QStringLiteral("k"), 1}};
    // An independent snapshot: QVariantMap is implicitly shared and detaches on writing, so later
    // changes to dict would not reach it.
    const QVariantMap before = dict;
    QNCFDictionaryUtilitySetNumber(&dict, nullptr, 3);
    QNCFDictionaryUtilitySetNumber(&dict, invalidUtf8, 3);
    QNCFDictionaryUtilitySetCString(&dict, "k", nullptr);
    QNCFDictionaryUtilitySetCString(&dict, "k", invalidUtf8);
    // An invalid QVariant neither replaces the entry nor removes it.
    QNCFDictionaryUtilitySetValue(&dict, "k", QVariant());
    QNCFDictionaryUtilitySetData(&dict, "k", nullptr);
    EXPECT_EQ(dict, before);

    // With no dictionary there is nothing to compare afterwards; the calls just have to return.
    QNCFDictionaryUtilitySetNumber(nullptr, "k", 3);
    QNCFDictionaryUtilityAddCString(nullptr, "k", "x");
    EXPECT_FALSE(QNCFDictionaryUtilityGetValue(nullptr, "k"));
    EXPECT_FALSE(QNCFDictionaryUtilityGetValue(&dict, nullptr));
    EXPECT_FALSE(QNCFDictionaryUtilityGetValue(&dict, "absent"));
    EXPECT_EQ(QNCFDictionaryUtilityGetValue(&dict, "k"), QVariant(1));

    // An invalid value already in the dictionary reads as missing too.
    const QVariantMap holdsInvalid{{QStringLiteral("k"), QVariant()}};
    // The key is present here, so the getter has to test the value's validity and not only look
    // for the key.
    EXPECT_FALSE(QNCFDictionaryUtilityGetValue(&holdsInvalid, "k"));
}

struct NumberCase
{
    QVariant stored;
    int expectedInt;
    int32_t expectedSInt32;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase. Without it, a failing case would be shown as raw bytes.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << c.stored.toString().toStdString() << "/" << c.stored.typeName();
}

class DictionaryNumbers : public ::testing::TestWithParam<NumberCase>
{};

// A real is cut towards zero, so 3.9 reads as 3. Text, NaN, booleans and invalid values read as 0,
// even the text "12". The lowest value is spelled -2147483647 - 1 because the literal 2147483648
// does not fit an int.
TEST_P(DictionaryNumbers, ReadsOnlyNumbersThatFit)
{
    const auto &c = GetParam();
    const QVariantMap dict{{QStringLiteral("n"), c.stored}};
    EXPECT_EQ(QNCFDictionaryUtilityGetInt(&dict, "n"), c.expectedInt) << c.stored.toString().toStdString();
    EXPECT_EQ(QNCFDictionaryUtilityGetSInt32(&dict, "n"), c.expectedSInt32);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, DictionaryNumbers, ::testing::Values(
    NumberCase{QVariant(42), 42, 42},
    NumberCase{QVariant(qint64(-2147483648LL)), -2147483647 - 1, -2147483647 - 1},
    NumberCase{QVariant(qint64(4294967296LL)), 0, 0},   // does not fit
    NumberCase{QVariant(3.9), 3, 3},
    NumberCase{QVariant(QStringLiteral("12")), 0, 0},   // a string is not a number
    NumberCase{QVariant(std::numeric_limits<double>::quiet_NaN()), 0, 0},
    NumberCase{QVariant(true), 0, 0},
    NumberCase{QVariant(), 0, 0}));
// clang-format on

TEST(DictionaryUtility, BooleansAreReadOnlyFromBooleans)
{
    const QVariantMap dict{
        {QStringLiteral("yes"), true}, {QStringLiteral("no"), false}, {QStringLiteral("one"), 1}};
    EXPECT_TRUE(QNCFDictionaryUtilityGetBoolean(&dict, "yes"));
    EXPECT_FALSE(QNCFDictionaryUtilityGetBoolean(&dict, "no"));
    // A number is not taken for a boolean, even when it is not zero.
    EXPECT_FALSE(QNCFDictionaryUtilityGetBoolean(&dict, "one"));
    EXPECT_FALSE(QNCFDictionaryUtilityGetBoolean(&dict, "absent"));
    EXPECT_FALSE(QNCFDictionaryUtilityGetInt(nullptr, "yes"));
}

TEST(DictionaryUtility, MergeReplacesExistingKeysAndReportsAMissingSide)
{
    QVariantMap destination{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    const QVariantMap source{{QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}};
    EXPECT_EQ(QNCFDictionaryUtilityMerge(&destination, &source), 0);
    // The source wins for a shared key: b goes from 2 to 3, a stays and c is added.
    EXPECT_EQ(destination,
              (QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}}));
    // The result is a status, 0 for a completed merge and 1 when either map is null.
    EXPECT_EQ(QNCFDictionaryUtilityMerge(&destination, nullptr), 1);
    EXPECT_EQ(QNCFDictionaryUtilityMerge(nullptr, &source), 1);
}

}   // namespace
