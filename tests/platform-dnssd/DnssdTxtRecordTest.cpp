// TXT record parsing, from wire data; no daemon needed.
#include "DnssdTxtRecord.h"

#include <gtest/gtest.h>

namespace {

// Length-prefixed strings, in record order.
QByteArray wire(const QList<QByteArray> &strings)
{
    // A string's length is written as one byte, so strings given here must stay within 255 bytes.
    // {"ty=Model 1"} becomes the byte 10 followed by its ten characters.
    QByteArray data;
    for (const QByteArray &string : strings)
        data += char(string.size()) + string;
    return data;
}

struct LookupCase
{
    const char *what;
    QList<QByteArray> strings;
    QByteArray key;
    // No value means the key stands without an equals sign, as in "flag"; an empty array means
    // "note=", where the value is there but has no bytes.
    std::optional<QByteArray> value;
};
void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << c.what;
}
class TxtLookup : public ::testing::TestWithParam<LookupCase>
{};

TEST_P(TxtLookup, FindsTheFirstEntryOfAKeyInAnyCase)
{
    const auto &c = GetParam();
    const auto record = DnssdTxtRecord::fromWireData(wire(c.strings));
    ASSERT_TRUE(record);
    // Checked apart from the value, since a key-only entry is present and still yields
    // std::nullopt.
    EXPECT_TRUE(record->contains(c.key));
    EXPECT_EQ(record->value(c.key), c.value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Wire, TxtLookup, ::testing::Values(
    LookupCase{"a single entry", {"ty=Model 1"}, "ty", QByteArray("Model 1")},
    LookupCase{"a repeated key", {"ty=first", "note=x", "ty=second"}, "ty", QByteArray("first")},
    LookupCase{"a repeated key in another case", {"Ty=first", "TY=second"}, "ty", QByteArray("first")},
    LookupCase{"a lookup in another case", {"usb_MFG=Maker"}, "USB_mfg", QByteArray("Maker")},
    LookupCase{"a key-only entry before a valued one", {"flag", "flag=1"}, "flag", std::nullopt},
    LookupCase{"an empty value before another", {"note=", "note=later"}, "note", QByteArray()}));
// clang-format on

TEST(TxtRecord, KeepsOneEntryPerKeyInRecordOrder)
{
    // "B=3" and "A=5" repeat b and a in another case, so they are dropped and leave no gap: b, a
    // and c stay where they first stood, unsorted.
    const auto record = DnssdTxtRecord::fromWireData(wire({"b=1", "a=2", "B=3", "c=4", "A=5"}));
    ASSERT_TRUE(record);
    QList<QByteArray> keys;
    for (const DnssdTxtRecord::Entry &entry : record->entries())
        keys.append(entry.key + '=' + entry.value.value_or("-"));
    EXPECT_EQ(keys, (QList<QByteArray>{"b=1", "a=2", "c=4"}));
}

}   // namespace
