// Replies a real agent never sends, from a scripted peer on loopback; and the facade's refusals.
#include "Clock.h"
#include "QNSNMPController.h"
#include "SnmpPeers.h"
#include "SnmpTable.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The dotted form of the identifier that the tests below also spell out as an array of 14
// elements. Both must stay the same, or good replies would count as answers for another object.
const QString name = QStringLiteral("1.3.6.1.4.1.9417.2.4.4.1240.1.2.0");

// Runs the SNMP client against a scripted peer. A test calls serve() with the replies to give,
// then sends a request, and afterwards looks at the result, the three output fields and the
// requests the peer recorded. serve() may be called again to change the script within a test.
class Responder : public ::testing::Test
{
protected:
    void serve(ScriptedResponder::Script script)
    {
        // The old override has to end before a new one starts. Assigning over it would destroy the
        // old one after the new one had set the variable, and its clean-up would then undo the new
        // port.
        port.reset();
        responder = std::make_unique<ScriptedResponder>(std::move(script));
        // Comes after the responder, whose port is known just once it exists.
        port = std::make_unique<TestSupport::ScopedEnv>("QN_SNMP_PORT", QString::number(responder->port()));
        // The same community that message() writes into its hand-made datagrams.
        snmpSetCommunity("moorland");
    }
    // One get (no retry) of the ActiveIF integer.
    std::optional<QVariantMap> getOnce()
    {
        // The row points into this array and the description points at the row and column, all of
        // them locals, so the description is good for this one call.
        uint16_t elements[14] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 4, 1240, 1, 2, 0};
        QnOID row{2, 0, {14, 14, elements}};
        QnTableColumn column{"ActiveIF", columnToInteger};
        const QnTableDesc desc{&row, 1, &column};
        return snmpGetTable(&desc, "127.0.0.1", &failed, &errorStatus, &errorIndex);
    }

    // Declared before the port override, so it is destroyed after it.
    std::unique_ptr<ScriptedResponder> responder;
    std::unique_ptr<TestSupport::ScopedEnv> port;
    bool failed = false;
    // Starts at -1 so that a status written by the call can be told from an untouched field.
    int32_t errorStatus = -1;
    int32_t errorIndex = -1;
};

// A reply to the request with the given varbinds.
ScriptedResponder::Script answer(const QList<QByteArray> &varBinds, int errorStatus = 0, qint64 idOffset = 0)
{
    // Captures by copy, since the script runs long after answer() has returned. The request's own
    // id is read each time and the offset added: 0 makes a matching reply, 1 a reply to some other
    // request.
    return [=](const QByteArray &request) {
        return QList<ScriptedResponder::Reply>{
            {Ber::response(Ber::requestId(request) + idOffset, varBinds, errorStatus)}};
    };
}

// A reply that must not yield a dictionary, together with the failure flag it has to leave behind.
struct BadReplyCase
{
    const char *what;
    QList<QByteArray> varBinds;
    qint64 idOffset;
    // True where no acceptable reply arrived, because it didn't match the request or couldn't be
    // taken apart. False where the reply was accepted but held no value for the column: no
    // varbinds, another type or another identifier.
    bool flag;
};
void PrintTo(const BadReplyCase &c, std::ostream *os)
{
    *os << c.what;
}
// Adds the parameter through WithParamInterface, because Responder is already a Test and
// TestWithParam would bring in a second one.
class BadReplies : public Responder, public ::testing::WithParamInterface<BadReplyCase>
{};

// The result alone can't tell a lost reply from an answer without the value, so the flag is
// checked as well.
TEST_P(BadReplies, GiveNoDictionary)
{
    const auto &c = GetParam();
    serve(answer(c.varBinds, 0, c.idOffset));
    EXPECT_FALSE(getOnce()) << c.what;
    EXPECT_EQ(failed, c.flag) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Scripted, BadReplies, ::testing::Values(
    BadReplyCase{"the reply to another request", {Ber::varBind(name, Ber::integer(1))}, 1, true},
    BadReplyCase{"more varbinds than asked", {Ber::varBind(name, Ber::integer(1)), Ber::varBind(name, Ber::integer(1))}, 0, true},
    BadReplyCase{"an identifier value", {Ber::varBind(name, Ber::oid(QStringLiteral("1.3.6.1.4.1")))}, 0, true},
    BadReplyCase{"a five-byte integer", {Ber::varBind(name, QByteArray::fromHex("02050080000000"))}, 0, true},
    BadReplyCase{"a length past the datagram", {Ber::tlv(0x30, Ber::oid(name) + QByteArray::fromHex("0210"))}, 0, true},
    BadReplyCase{"an empty varbind list", {}, 0, false},
    BadReplyCase{"a string for an integer", {Ber::varBind(name, Ber::octets("2"))}, 0, false},
    BadReplyCase{"another identifier", {Ber::varBind(QStringLiteral("1.3.6.1.4.1.9417.2.4.4.1240.1.3.0"), Ber::integer(1))}, 0, false}));
// clang-format on

TEST_F(Responder, AcceptsAGoodReplyAndReportsTheErrorStatus)
{
    serve(answer({Ber::varBind(name, Ber::integer(3))}));
    const auto result = getOnce();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("ActiveIF")), QVariant(3));
    EXPECT_FALSE(failed);

    // The varbind is as good as before, but an error status of 5 rules it out. The agent did
    // answer, so the failure flag stays false while the status reaches the caller.
    serve(answer({Ber::varBind(name, Ber::integer(3))}, 5));
    EXPECT_FALSE(getOnce());
    EXPECT_EQ(errorStatus, 5);
    EXPECT_FALSE(failed);
}

// Gets to one host reuse the socket of the first, as a kept session does: one local port.
TEST_F(Responder, RepeatedGetsToAHostShareOneSocket)
{
    serve(answer({Ber::varBind(name, Ber::integer(1))}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(getOnce()) << i;
    // A new socket for each get would normally show up here as a different sender port.
    const QList<quint16> ports = responder->senderPorts();
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports.count(ports.first()), 3);
}

// The first reply has the right id and a valid value but leaves from a second address. Its 9
// against the 1 of the real reply shows which one was taken.
TEST_F(Responder, IgnoresAReplyFromAnotherAddress)
{
    serve([](const QByteArray &request) {
        const qint64 id = Ber::requestId(request);
        return QList<ScriptedResponder::Reply>{
            {Ber::response(id, {Ber::varBind(name, Ber::integer(9))}), true},
            {Ber::response(id, {Ber::varBind(name, Ber::integer(1))})}};
    });
    // Without a second address there would be no foreign sender to ignore, and the test would
    // prove nothing.
    ASSERT_TRUE(responder->hasOtherAddress());
    const auto result = getOnce();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("ActiveIF")), QVariant(1));
}

// A message of the given version whose PDU has the tag and the shape of a response.
QByteArray message(int version, quint8 pduTag, qint64 requestId, const QByteArray &varBind)
{
    // The fields of a response: the request id, error status and error index, both 0, then the
    // varbind list. Whatever the tag, the content is that of a good answer, so a rejection can
    // rest on nothing but tag, version or id.
    const QByteArray pdu = Ber::tlv(pduTag, Ber::integer(requestId) + Ber::integer(0) + Ber::integer(0) +
                                                Ber::tlv(0x30, varBind));
    // On the wire version 0 stands for SNMPv1 and 1 for version 2c.
    return Ber::tlv(0x30, Ber::integer(version) + Ber::octets("moorland") + pdu);
}

struct StrayCase
{
    const char *what;
    // Receives the request because most strays copy its id; a fixed datagram could be dismissed
    // for its id alone.
    std::function<QByteArray(const QByteArray &request)> stray;
};
void PrintTo(const StrayCase &c, std::ostream *os)
{
    *os << c.what;
}
// Gives every stray both the fixture's peer and a row of its own.
class Strays : public Responder, public ::testing::WithParamInterface<StrayCase>
{};

// A datagram that is no answer neither counts as one nor ends the wait for the real answer.
TEST_P(Strays, AreNoAnswerAndArePassedOver)
{
    const auto &c = GetParam();
    // First round: the stray is all the peer sends, so the get has to run out of time and report a
    // failure.
    serve([&](const QByteArray &request) { return QList<ScriptedResponder::Reply>{{c.stray(request)}}; });
    EXPECT_FALSE(getOnce()) << c.what;
    EXPECT_TRUE(failed) << c.what;

    // Second round: the stray comes first and the real answer follows. Stopping at the stray would
    // lose the answer, and believing it would give 9 instead of 1.
    serve([&](const QByteArray &request) {
        return QList<ScriptedResponder::Reply>{
            {c.stray(request)},
            {Ber::response(Ber::requestId(request), {Ber::varBind(name, Ber::integer(1))})}};
    });
    const auto result = getOnce();
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->value(QStringLiteral("ActiveIF")), QVariant(1)) << c.what;
}

// Differs from the value 1 of the real answer, so a stray taken by mistake shows in the result.
const QByteArray strayValue = Ber::varBind(name, Ber::integer(9));

// clang-format off
INSTANTIATE_TEST_SUITE_P(Scripted, Strays, ::testing::Values(
    StrayCase{"the request echoed", [](const QByteArray &request) { return request; }},
    StrayCase{"an empty datagram", [](const QByteArray &) { return QByteArray(); }},
    StrayCase{"the reply to another request", [](const QByteArray &request) { return message(0, 0xA2, Ber::requestId(request) + 1, strayValue); }},
    StrayCase{"a GetRequest", [](const QByteArray &request) { return message(0, 0xA0, Ber::requestId(request), strayValue); }},
    StrayCase{"a SetRequest", [](const QByteArray &request) { return message(0, 0xA3, Ber::requestId(request), strayValue); }},
    StrayCase{"a version 2c trap", [](const QByteArray &request) { return message(1, 0xA7, Ber::requestId(request), strayValue); }},
    StrayCase{"a version 2c response", [](const QByteArray &request) { return message(1, 0xA2, Ber::requestId(request), strayValue); }},
    StrayCase{"a universal tag in place of the PDU", [](const QByteArray &request) { return message(0, 0x22, Ber::requestId(request), strayValue); }},
    StrayCase{"a version 1 trap", [](const QByteArray &) {
        // A version 1 trap has its own layout: enterprise, agent address, generic and specific
        // code, time stamp and varbinds. There is no request id, so a parser expecting one meets
        // an identifier in its place.
        const QByteArray trap = Ber::oid(QStringLiteral("1.3.6.1.4.1.9417")) + Ber::octets("\x7F\0\0\x01", 0x40) +
                                Ber::integer(6) + Ber::integer(1) + Ber::integer(0, 0x43) + Ber::tlv(0x30, strayValue);
        return Ber::tlv(0x30, Ber::integer(0) + Ber::octets("moorland") + Ber::tlv(0xA4, trap)); }},
    StrayCase{"a version 3 response", [](const QByteArray &request) {
        // The version 3 header: message id, largest message size, flags and security model. It
        // stands where the older versions have the community.
        const QByteArray global = Ber::tlv(0x30, Ber::integer(Ber::requestId(request)) + Ber::integer(1400) +
                                                 Ber::octets(QByteArray(1, '\0')) + Ber::integer(3));
        // The response PDU is wrapped together with a context engine id and a context name, both
        // empty here. Its id and varbind match the request, so the message has to be passed over
        // for its version and layout.
        const QByteArray scoped = Ber::tlv(0x30, Ber::octets("") + Ber::octets("") +
                                                 Ber::tlv(0xA2, Ber::integer(Ber::requestId(request)) + Ber::integer(0) +
                                                                Ber::integer(0) + Ber::tlv(0x30, strayValue)));
        return Ber::tlv(0x30, Ber::integer(3) + global + Ber::octets("") + scoped); }}));
// clang-format on

TEST_F(Responder, SetTakesAnEchoOfItsRequestForNoAnswer)
{
    // The echo has the right id and the very value that was set; just its PDU tag still says
    // request. Taking it for an answer would report a success that no device confirmed.
    serve([](const QByteArray &request) { return QList<ScriptedResponder::Reply>{{request}}; });
    QNSNMPController controller;
    EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(name, QNInformationTypeInteger, 1,
                                                              QStringLiteral("127.0.0.1"), 1));
}

TEST_F(Responder, SetSendsTheStringsUtf8BytesWithoutATerminator)
{
    serve([](const QByteArray &request) {
        // Echo the request as the response, as an agent does.
        QByteArray echo = request;
        // The first 0xA3 byte is the PDU tag, as only short lengths, the version and an ASCII
        // community come before it. Changing it to 0xA2 makes the request a response with the same
        // id and values.
        echo[echo.indexOf(char(0xA3))] = char(0xA2);
        return QList<ScriptedResponder::Reply>{{echo}};
    });
    QNSNMPController controller;
    EXPECT_TRUE(controller.setDeviceInformationsWithObjectID(
        name, QNInformationTypeString, QStringLiteral("Büro"), QStringLiteral("127.0.0.1"), 1));
    // An ASSERT, because at(0) below needs an entry. It also shows that the accepted answer ended
    // the set without a repeat.
    ASSERT_EQ(responder->requests().size(), 1);
    // The tag 04 marks an octet string and 05 is its length: four characters, but five bytes,
    // since "ü" takes two in UTF-8. Being the end of the datagram, it leaves no room for a closing
    // null byte.
    EXPECT_TRUE(
        responder->requests().at(0).endsWith(QByteArray("\x04\x05") + QStringLiteral("Büro").toUtf8()));
}

TEST_F(Responder, ASetResponseWithoutTheValuesIsNoSuccess)
{
    // The request's own values must not pass for the device's echo.
    serve(answer({}));
    uint16_t elements[14] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 4, 1240, 1, 2, 0};
    QnOID row{2, 0, {14, 14, elements}};
    QnTableColumn column{"ActiveIF", columnToInteger};
    const QnTableDesc desc{&row, 1, &column};
    const QVariantMap values{{QStringLiteral("ActiveIF"), 1}};
    // The reply has the right id and no error, yet an empty varbind list confirms nothing. The
    // device was reached, so the failure flag stays false, and a single request is sent.
    EXPECT_FALSE(snmpSetTable(&desc, "127.0.0.1", &failed, &values));
    EXPECT_FALSE(failed);
    EXPECT_EQ(responder->requests().size(), 1);
}

// The reply names an identifier of 12 components where 14 were asked for. If it were decoded into
// the caller's row, the length would drop to 12, so row and array are checked after the call.
TEST_F(Responder, AReplyCannotRewriteTheCallersTable)
{
    const QString other = QStringLiteral("1.3.6.1.4.1.9417.2.4.4.1240.1");
    serve(answer({Ber::varBind(other, Ber::integer(1))}));
    uint16_t elements[14] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 4, 1240, 1, 2, 0};
    QnOID row{2, 0, {14, 14, elements}};
    QnTableColumn column{"ActiveIF", columnToInteger};
    const QnTableDesc desc{&row, 1, &column};
    // The two status outputs are optional; a caller that doesn't need them passes null.
    EXPECT_FALSE(snmpGetTable(&desc, "127.0.0.1", &failed, nullptr, nullptr));
    EXPECT_EQ(row.oid.length, 14);
    // The thirteenth component, the first one that the shorter identifier of the reply doesn't
    // have.
    EXPECT_EQ(elements[12], 2);
}

// Three tries lead to six requests, two for each try, and to three seconds on the clock, so the
// pause follows the last try too.
TEST_F(Responder, SetRetriesOneSecondApartWhileTheDeviceRefuses)
{
    serve(answer({Ber::varBind(name, Ber::integer(1))}, 2));
    // Lets the pauses pass without real waiting, and keeps the sum of them for the check at the
    // end.
    ManualClock clock;
    Clock::setCurrent(&clock);
    QNSNMPController controller;
    EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(name, QNInformationTypeInteger, 1,
                                                              QStringLiteral("127.0.0.1"), 3));
    // The current clock is a local of this test, so the pointer to it must be withdrawn before the
    // test ends.
    Clock::setCurrent(nullptr);
    EXPECT_EQ(responder->requests().size(), 6);
    EXPECT_EQ(clock.now().time_since_epoch(), std::chrono::seconds(3));
}

// A string type with an empty QVariant has nothing to encode. The controller logs that and still
// goes through its three tries with their pauses, but no datagram leaves.
TEST_F(Responder, SetWithoutAUsableValueSendsNothing)
{
    serve(answer({}));
    ManualClock clock;
    Clock::setCurrent(&clock);
    TestSupport::ScopedEnv debug("QN_DEBUG", QStringLiteral("1"));
    QNSNMPController controller;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(name, QNInformationTypeString, QVariant(),
                                                              QStringLiteral("127.0.0.1"), 3));
    const std::string log = ::testing::internal::GetCapturedStderr();
    Clock::setCurrent(nullptr);
    EXPECT_NE(log.find("! Detect Unknown InformationType"), std::string::npos);
    EXPECT_EQ(clock.now().time_since_epoch(), std::chrono::seconds(3));

    uint16_t elements[3] = {1, 3, 6};
    QnOID row{4, 0, {3, 3, elements}};
    QnTableColumn column{"v", columnToString};
    const QnTableDesc desc{&row, 1, &column};
    // One byte more than the value area holds; it must be refused as a whole, not cut to fit.
    const QVariantMap tooLong{{QStringLiteral("v"), QByteArray(int(kSnmpValueAreaSize) + 1, 'x')}};
    // An integer for a string column, which must be refused and not converted to text.
    const QVariantMap wrongKind{{QStringLiteral("v"), 5}};
    EXPECT_FALSE(snmpSetTable(&desc, "127.0.0.1", &failed, &tooLong));
    EXPECT_FALSE(snmpSetTable(&desc, "127.0.0.1", &failed, &wrongKind));
    // Nothing was sent, so nothing failed on the network. A false result with this flag unset
    // means that the values themselves were refused.
    EXPECT_FALSE(failed);
    EXPECT_TRUE(responder->requests().isEmpty());
}

// A request that the controller has to turn down before it reaches the network, with the message
// it should log.
struct RefusedCase
{
    const char *what;
    QStringList ids;
    QList<int> types;
    // Empty where no particular message is expected, as for three identifiers with two types.
    const char *log;
};
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.what;
}
class RefusedRequests : public Responder, public ::testing::WithParamInterface<RefusedCase>
{};

// A component has to fit the 16-bit elements of an identifier. Cut to 16 bits, 74953 would become
// 74953 - 65536 = 9417, a different and valid number, and the request would ask for the wrong
// object; so it is refused and logged instead.
TEST_P(RefusedRequests, AreLoggedAndNotSent)
{
    const auto &c = GetParam();
    serve(answer({}));
    TestSupport::ScopedEnv debug("QN_DEBUG", QStringLiteral("1"));
    QNSNMPController controller;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(
        controller.getDeviceInformationsWithObjectIDs(c.ids, c.types, QStringLiteral("127.0.0.1"), &failed))
        << c.what;
    const std::string log = ::testing::internal::GetCapturedStderr();
    // find() with an empty text succeeds in any log, so the check is skipped for such rows.
    if (*c.log) {
        EXPECT_NE(log.find(c.log), std::string::npos) << c.what << ": " << log;
    }
    // As for a refused set, the flag stays false because no exchange with the device took place.
    EXPECT_FALSE(failed);
    EXPECT_TRUE(responder->requests().isEmpty()) << c.what;
}

// Builds an identifier of the given length, with each component 1: components(3) is "1.1.1". The
// values are valid, so a refusal can come from the count alone.
QString components(int count)
{
    QStringList parts(count, QStringLiteral("1"));
    return parts.join(QLatin1Char('.'));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Facade, RefusedRequests, ::testing::Values(
    RefusedCase{"256 components", {components(256)}, {1}, "! OID element count is invalid"},
    RefusedCase{"information type 0", {name}, {0}, "! Detect Unknown InformationType"},
    RefusedCase{"information type 3", {name}, {3}, "! Detect Unknown InformationType"},
    RefusedCase{"a component above 65535", {QStringLiteral("1.3.6.1.4.1.74953.1.0")}, {1}, "! OID element is invalid"},
    RefusedCase{"a component that is no number", {QStringLiteral("1.3.6.x.1")}, {1}, "! OID element is invalid"},
    RefusedCase{"three identifiers and two types", {name, name, name}, {1, 1}, ""}));
// clang-format on

}   // namespace
