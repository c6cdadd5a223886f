// BER encoding and decoding of whole messages, without a network.
#include "SnmpEngine.h"
#include "SnmpPeers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A message with one varbind per identifier, each with its own name record and a shared value area.
struct Message
{
    // The caller must keep to kSnmpMaxVarBinds names of at most 32 components each, as the fixed
    // arrays below are filled without a check.
    explicit Message(const QStringList &names, uint16_t areaCapacity = 16)
    {
        // Set before the message is initialised and encoded, because the encoded bytes carry this
        // community.
        snmpSetCommunity("moorland");
        // A fatal assertion cannot be used in a constructor, so this one records the failure and
        // goes on.
        EXPECT_EQ(snmpInitMessage(&message, int(names.size())), SnmpResultOk);
        for (int i = 0; i < names.size(); ++i) {
            const QStringList parts = names.at(i).split(QLatin1Char('.'), Qt::SkipEmptyParts);
            for (int j = 0; j < parts.size(); ++j)
                storage[i][j] = uint16_t(parts.at(j).toUInt());
            // The first number is the length in use, the second the room in the storage row.
            // Decoding writes the received name back into the same record.
            ids[i] = SnmpObjectId{uint16_t(parts.size()), 32, storage[i]};
            // The varbinds all start at the beginning of the one shared area, with the length
            // preset to the full capacity. Decoding moves the pointers so that received values lie
            // one behind another.
            octets[i] = SnmpOctets{areaCapacity, areaCapacity, area};
            // The message keeps pointers into this object, so a copied Message would go on using
            // the original's names and values.
            message.varBinds[i].name = &ids[i];
            message.varBinds[i].octets = &octets[i];
        }
    }
    QByteArray encode()
    {
        uint8_t buffer[kSnmpBufferSize];
        size_t length = 0;
        // An empty result stands for a refusal. It cannot be mistaken for a message, since an
        // encoded one has at least its outer tag and length.
        if (snmpEncodeMessage(&message, buffer, sizeof buffer, &length) != SnmpResultOk)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(length));
    }
    int decode(const QByteArray &bytes)
    {
        return snmpDecodeMessage(&message, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                 size_t(bytes.size()));
    }

    SnmpMessage message;
    uint16_t storage[kSnmpMaxVarBinds][32] = {};
    SnmpObjectId ids[kSnmpMaxVarBinds] = {};
    // Zero-filled, so a test that sets just a string length sends that many zero bytes.
    uint8_t area[kSnmpValueAreaSize] = {};
    SnmpOctets octets[kSnmpMaxVarBinds] = {};
};

TEST(SnmpEncoding, GetRequestForActiveIFIsTheKnown49Bytes)
{
    Message m({SnmpObjects::activeIF});
    m.message.pduType = SnmpPduGetRequest;
    // A fixed id makes the bytes predictable. The lengths nest: 0x2F is 47 bytes after the two of
    // the outer header, 49 in total. In the name, 1.3 shares the byte 2B (1 * 40 + 3), and 9417 =
    // 73 * 128 + 73 becomes C9 49.
    m.message.requestId = 0;
    const QByteArray expected = QByteArray::fromHex("302F"
                                                    "020100"
                                                    "0408"
                                                    "6D6F6F726C616E64"
                                                    "A020"
                                                    "020100"
                                                    "020100"
                                                    "020100"
                                                    "3015"
                                                    "3013"
                                                    "060F2B06010401C949020404895801020"
                                                    "0"
                                                    "0500");
    EXPECT_EQ(m.encode().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(expected.size(), 49);
}

struct SubIdCase
{
    uint16_t value;
    const char *hex;
};
// gtest finds this by argument-dependent lookup, so it must stay in the type's namespace; without
// it a failing case is printed as raw bytes.
void PrintTo(const SubIdCase &c, std::ostream *os)
{
    *os << c.value;
}
class SubIdentifiers : public ::testing::TestWithParam<SubIdCase>
{};

TEST_P(SubIdentifiers, UseTheShortestBase128FormAndDecodeBack)
{
    const auto &c = GetParam();
    // The first two components share one byte, so the value under test is the third and has bytes
    // of its own.
    Message m({QStringLiteral("1.3.%1").arg(c.value)});
    const QByteArray value = QByteArray::fromHex(c.hex);
    // The expected end is the name followed by the NULL value that a newly initialised varbind
    // holds. For 128 that is 06 03 2B 81 00 05 00, where the length 3 counts 2B and the two value
    // bytes.
    const QByteArray tail = QByteArray::fromHex("06") + char(1 + value.size()) + QByteArray::fromHex("2B") +
                            value + QByteArray::fromHex("0500");
    const QByteArray encoded = m.encode();
    EXPECT_TRUE(encoded.endsWith(tail)) << encoded.toHex(' ').constData();
    ASSERT_EQ(m.decode(encoded), SnmpResultOk);
    // Fatal, since the next line reads the third component.
    ASSERT_EQ(m.ids[0].length, 3);
    EXPECT_EQ(m.ids[0].subIds[2], c.value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, SubIdentifiers, ::testing::Values(
    SubIdCase{127, "7F"},
    SubIdCase{128, "8100"},
    SubIdCase{16383, "FF7F"},
    SubIdCase{16384, "818000"},
    SubIdCase{65535, "83FF7F"}));
// clang-format on

struct IntegerCase
{
    // Wider than what goes out, so that cases can go beyond 32 bits; decoded holds what is left
    // after the round trip.
    int64_t value;
    SnmpValueType type;
    const char *hex;
    int32_t decoded;
};
void PrintTo(const IntegerCase &c, std::ostream *os)
{
    *os << c.value;
}
class Integers : public ::testing::TestWithParam<IntegerCase>
{};

TEST_P(Integers, UseTheShortestTwosComplementOfTheLow32Bits)
{
    const auto &c = GetParam();
    Message m({QStringLiteral("1.3.6")});
    m.message.varBinds[0].type = c.type;
    m.message.varBinds[0].integer = c.value;
    const QByteArray encoded = m.encode();
    // The value is the last thing in the message, and the expected bytes include its tag and
    // length. 128 needs 00 80 because 80 alone would read as -128, and -129 keeps the leading FF
    // because 7F alone would read as 127.
    EXPECT_TRUE(encoded.endsWith(QByteArray::fromHex(c.hex))) << encoded.toHex(' ').constData();
    ASSERT_EQ(m.decode(encoded), SnmpResultOk);
    EXPECT_EQ(m.message.varBinds[0].integer, c.decoded);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, Integers, ::testing::Values(
    IntegerCase{127, SnmpValueType::Integer, "02017F", 127},
    IntegerCase{128, SnmpValueType::Integer, "02020080", 128},
    IntegerCase{-1, SnmpValueType::Integer, "0201FF", -1},
    IntegerCase{-129, SnmpValueType::Integer, "0202FF7F", -129},
    IntegerCase{8388608, SnmpValueType::Integer, "020400800000", 8388608},
    IntegerCase{-8388609, SnmpValueType::Integer, "0204FF7FFFFF", -8388609},
    IntegerCase{0x80000000LL, SnmpValueType::Gauge, "420480000000", INT32_MIN},   // unsigned types go out signed
    IntegerCase{0x100000005LL, SnmpValueType::Counter, "410105", 5},   // only the low 32 bits count
    IntegerCase{1, SnmpValueType::Boolean, "010101", 1}));
// clang-format on

TEST(SnmpEncoding, LongLengthsTakeTheTwoAndThreeByteForms)
{
    // A varbind list of exactly 128 and of exactly 256 bytes: name 06 02 2B 06, then a string.
    for (const auto &[stringLength, header] :
         {std::pair{120, "308180307E"}, std::pair{246, "308201003081FD"}}) {
        // The default area of 16 bytes could not hold these strings, so the full area is asked
        // for.
        Message m({QStringLiteral("1.3.6")}, uint16_t(kSnmpValueAreaSize));
        m.message.varBinds[0].type = SnmpValueType::OctetString;
        m.octets[0].length = uint16_t(stringLength);
        const QByteArray encoded = m.encode();
        // The error index 02 01 00 stands right before the varbind list and pins the match to that
        // list's header. With 120 bytes the string takes 122 and the varbind 126 + 2 = 128, hence
        // 81 80. With 246 they are 249 and 253 + 3 = 256, hence 82 01 00.
        EXPECT_TRUE(encoded.contains(QByteArray::fromHex("020100") + QByteArray::fromHex(header)))
            << stringLength;
    }
}

TEST(SnmpEncoding, RefusesWhatItCannotWriteFaithfully)
{
    // BER folds the first two components into one byte, so a name with a single component has no
    // encoding.
    Message single({QStringLiteral("1")});
    EXPECT_TRUE(single.encode().isEmpty());

    Message tooLong({QStringLiteral("1.3.6")});
    tooLong.message.varBinds[0].type = SnmpValueType::OctetString;
    // The capacity is 16, so the length becomes 17 and encoding would read past the value's
    // declared room.
    tooLong.octets[0].length = tooLong.octets[0].capacity + 1;   // more than the value holds
    EXPECT_TRUE(tooLong.encode().isEmpty());

    Message small({QStringLiteral("1.3.6")});
    // Ten bytes would be used up by the community field alone, which takes 2 + 8. The encoder has
    // to report failure when the room runs out.
    uint8_t buffer[10];
    size_t length = 0;
    EXPECT_EQ(snmpEncodeMessage(&small.message, buffer, sizeof buffer, &length), SnmpResultFailed);

    SnmpMessage message;
    // One varbind above the limit is refused at initialisation, and the message is not used after
    // that.
    EXPECT_EQ(snmpInitMessage(&message, kSnmpMaxVarBinds + 1), SnmpResultFailed);
}

// Nine components. It must stay above goodVarBind, which is built from it during static
// initialisation, and that runs in order of definition.
const QString name = QStringLiteral("1.3.6.1.4.1.9417.1.0");

QByteArray reply(const QByteArray &value)
{
    // The id 7 belongs to no request. Decoding just stores the id it finds; comparing it with the
    // request is left to the exchange.
    return Ber::response(7, {Ber::varBind(name, value)});
}

// The bytes are taken by value, so changing one leaves a shared constant such as goodVarBind as it
// was.
QByteArray withByte(QByteArray bytes, qsizetype index, char value)
{
    bytes[index] = value;
    return bytes;
}

struct DecodeCase
{
    const char *what;
    QByteArray bytes;
    int expected;
};
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.what;
}
class Decoding : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(Decoding, IsBoundedByTheBytesReceived)
{
    const auto &c = GetParam();
    // One varbind, a 16-byte value area and no storage for an identifier value set the bounds for
    // the cases. Sixteen string bytes fit and 17 do not; no varbind is accepted and two are
    // refused. A ten-component name fails although the storage has room for 32, so the limit is
    // the length asked for.
    Message m({name});
    EXPECT_EQ(m.decode(c.bytes), c.expected) << c.what;
}

// Byte 1 is the varbind's length; the case that lowers it by one leaves the value sticking out
// past the varbind's end.
const QByteArray goodVarBind = Ber::varBind(name, Ber::integer(5));

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, Decoding, ::testing::Values(
    DecodeCase{"an integer reply", reply(Ber::integer(5)), SnmpResultOk},
    DecodeCase{"an empty varbind list", Ber::response(7, {}), SnmpResultOk},
    DecodeCase{"a NULL value", reply(QByteArray::fromHex("0500")), SnmpResultOk},
    DecodeCase{"an empty value of another type", reply(QByteArray::fromHex("8000")), SnmpResultOk},
    DecodeCase{"an empty datagram", QByteArray(), SnmpResultFailed},
    DecodeCase{"indefinite length 0x80", withByte(reply(Ber::integer(5)), 1, char(0x80)), SnmpResultFailed},
    DecodeCase{"three length bytes 0x83", QByteArray::fromHex("3083000030") + reply(Ber::integer(5)).mid(2), SnmpResultFailed},
    DecodeCase{"a high-tag-number form", reply(QByteArray::fromHex("1F0100")), SnmpResultFailed},
    DecodeCase{"a five-byte INTEGER", reply(QByteArray::fromHex("02050080000000")), SnmpResultFailed},
    DecodeCase{"a five-byte Gauge", reply(QByteArray::fromHex("420500FFFFFFFF")), SnmpResultFailed},
    DecodeCase{"an empty INTEGER", reply(QByteArray::fromHex("0200")), SnmpResultFailed},
    DecodeCase{"more varbinds than asked", Ber::response(7, {goodVarBind, goodVarBind}), SnmpResultFailed},
    DecodeCase{"an identifier value with no storage", reply(Ber::oid(QStringLiteral("1.3.6.1"))), SnmpResultFailed},
    DecodeCase{"a string larger than the value area", reply(Ber::octets(QByteArray(17, 'x'))), SnmpResultFailed},
    DecodeCase{"a string that fills the value area", reply(Ber::octets(QByteArray(16, 'x'))), SnmpResultOk},
    DecodeCase{"a varbind shorter than its content", Ber::response(7, {withByte(goodVarBind, 1, char(goodVarBind[1] - 1))}), SnmpResultFailed},
    DecodeCase{"a varbind longer than its content", Ber::response(7, {Ber::tlv(0x30, Ber::oid(name) + Ber::integer(5) + "x")}), SnmpResultFailed},
    DecodeCase{"a truncated datagram", reply(Ber::integer(5)).chopped(1), SnmpResultFailed},
    DecodeCase{"a sub-identifier above 65535", Ber::response(7, {Ber::varBind(QStringLiteral("1.3.6.1.4.1.65536.0"), Ber::integer(5))}), SnmpResultFailed},
    DecodeCase{"a name longer than asked", Ber::response(7, {Ber::varBind(name + QStringLiteral(".1"), Ber::integer(5))}), SnmpResultFailed},
    DecodeCase{"a name ending inside a sub-identifier", Ber::response(7, {Ber::tlv(0x30, Ber::tlv(0x06, QByteArray::fromHex("2B0681")) + Ber::integer(5))}), SnmpResultFailed},
    DecodeCase{"a non-empty value of another type", reply(QByteArray::fromHex("470101")), SnmpResultFailed},
    DecodeCase{"a five-byte request-id", QByteArray::fromHex("3011020100040130A209020500000000010201"), SnmpResultFailed},
    DecodeCase{"a version that is no INTEGER", withByte(reply(Ber::integer(5)), 2, char(0x04)), SnmpResultFailed}));
// clang-format on

TEST(SnmpDecoding, FillsTheVarBindsFromAReply)
{
    Message m({name, name, name}, uint16_t(kSnmpValueAreaSize));
    uint16_t valueStorage[8] = {};
    SnmpObjectId value{8, 8, valueStorage};
    // An identifier value needs storage from the caller. Only the third varbind gets it, as the
    // first two receive bytes, which go into the shared area.
    m.message.varBinds[2].oidValue = &value;
    const QByteArray bytes =
        Ber::response(0x7FFFFFFF,
                      {Ber::varBind(name, Ber::octets("abc")), Ber::varBind(name, Ber::octets("defg", 0x40)),
                       Ber::varBind(name, Ber::oid(QStringLiteral("1.3.6.1.4.1.8072")))},
                      0, 0, "cobalty");
    ASSERT_EQ(m.decode(bytes), SnmpResultOk);
    // The largest positive 32-bit id must come through unchanged.
    EXPECT_EQ(m.message.requestId, 0x7FFFFFFF);
    EXPECT_EQ(m.message.varBindCount, 3);
    // The reply's community replaces the one the message was set up with; decoding does not
    // compare the two.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(m.message.community), m.message.communityLength),
              "cobalty");
    // Byte values are packed one after another into the value area.
    EXPECT_EQ(m.octets[0].bytes, m.area);
    // The first value, abc, takes three bytes, so the second starts at offset 3. The constructor
    // had pointed both at offset 0.
    EXPECT_EQ(m.octets[1].bytes, m.area + 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(m.area), 7), "abcdefg");
    EXPECT_EQ(m.message.varBinds[1].type, SnmpValueType::IpAddress);
    EXPECT_EQ(m.message.varBinds[2].index, 2);
    // Fatal, because the next check reads the seventh component.
    ASSERT_EQ(value.length, 7);
    EXPECT_EQ(value.subIds[6], 8072);

    Message counter({name});
    ASSERT_EQ(counter.decode(reply(QByteArray::fromHex("410480000000"))), SnmpResultOk);
    EXPECT_EQ(counter.message.varBinds[0].type, SnmpValueType::Counter);
    // Counters are unsigned in the protocol but are kept in a signed 32-bit number here, so the
    // bytes 80 00 00 00 turn into the lowest negative value.
    EXPECT_EQ(counter.message.varBinds[0].integer, INT32_MIN);
}

}   // namespace
