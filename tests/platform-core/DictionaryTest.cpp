/*
 * Checks how typed values are read out of a QVariantMap. Two tables drive most of it: one row
 * stores a single value under "key", and the row says either which getters must return something
 * or which integer must come out. The getters answer with an optional, so an absent key and a
 * value of an unsuitable type look the same to the caller.
 */
#include "Dictionary.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Which getters accept which stored value: a value of the wrong type reads as missing.
struct GetterCase
{
    const char *name;
    QVariant value;
    // One flag per getter, in the order the test calls them; the rows are positional, so
    // reordering these silently changes what each row claims.
    bool string, boolean, integer, map, list;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
    // raw bytes.
    friend void PrintTo(const GetterCase &c, std::ostream *os) { *os << c.name; }
};

class DictGetters : public ::testing::TestWithParam<GetterCase>
{};

TEST_P(DictGetters, TreatTheWrongTypeAsMissing)
{
    const auto &c = GetParam();
    const QVariantMap dict{{"key", c.value}};
    EXPECT_EQ(Dict::string(dict, "key").has_value(), c.string) << c.name;
    EXPECT_EQ(Dict::boolean(dict, "key").has_value(), c.boolean) << c.name;
    EXPECT_EQ(Dict::integer(dict, "key").has_value(), c.integer) << c.name;
    EXPECT_EQ(Dict::map(dict, "key").has_value(), c.map) << c.name;
    EXPECT_EQ(Dict::list(dict, "key").has_value(), c.list) << c.name;
    EXPECT_FALSE(Dict::string(dict, "other") || Dict::boolean(dict, "other") ||
                 Dict::integer(dict, "other") || Dict::map(dict, "other") || Dict::list(dict, "other"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, DictGetters, ::testing::Values(
    GetterCase{"string", QStringLiteral("YES"), true, false, false, false, false},
    GetterCase{"boolean", true, false, true, true, false, false},
    GetterCase{"integer", qint64(0), false, true, true, false, false},
    GetterCase{"real", 0.5, false, true, true, false, false},
    GetterCase{"data", QByteArray("1"), false, false, false, false, false},
    GetterCase{"map", QVariantMap{{"a", 1}}, false, false, false, true, false},
    GetterCase{"list", QVariantList{1}, false, false, false, false, true},
    GetterCase{"string list", QStringList{"a"}, false, false, false, false, true},
    GetterCase{"invalid", QVariant(), false, false, false, false, false}));
// clang-format on

TEST(DictGetters, ReadNumbersAsBooleans)
{
    // Truth is decided on the stored number, not on its whole part: 0.5 is true although its whole
    // part is 0. The text "1" is not converted, so boolOr returns whichever default it was given.
    const QVariantMap dict{{"zero", qint64(0)}, {"two", qint64(2)}, {"half", 0.5}, {"text", "1"}};
    EXPECT_EQ(Dict::boolean(dict, "zero"), false);
    EXPECT_EQ(Dict::boolean(dict, "two"), true);
    EXPECT_EQ(Dict::boolean(dict, "half"), true);
    EXPECT_TRUE(Dict::boolOr(dict, "text", true));   // a string falls back
    EXPECT_FALSE(Dict::boolOr(dict, "text", false));
}

// Integers read as their whole part, never wrapped or rounded; booleans as 0 or 1.
struct IntegerCase
{
    const char *name;
    QVariant value;
    // Empty means the value must read as missing. 3.9 gives 3 and -3.9 gives -3, so the fraction
    // is cut towards zero; the largest quint64 is beyond qint64 and gives nothing.
    std::optional<qint64> expected;
    friend void PrintTo(const IntegerCase &c, std::ostream *os) { *os << c.name; }
};

class DictIntegers : public ::testing::TestWithParam<IntegerCase>
{};

TEST_P(DictIntegers, ReadTheWholePartOfNumbersInRange)
{
    const auto &c = GetParam();
    EXPECT_EQ(Dict::integer(QVariantMap{{"key", c.value}}, "key"), c.expected) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, DictIntegers, ::testing::Values(
    IntegerCase{"int", 42, 42},
    IntegerCase{"real", 3.9, 3},
    IntegerCase{"negative real", -3.9, -3},
    IntegerCase{"true", true, 1},
    IntegerCase{"false", false, 0},
    IntegerCase{"largest unsigned", std::numeric_limits<quint64>::max(), std::nullopt},
    IntegerCase{"huge real", 1e30, std::nullopt},
    IntegerCase{"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    IntegerCase{"text", QStringLiteral("7"), std::nullopt}));
// clang-format on

}   // namespace
