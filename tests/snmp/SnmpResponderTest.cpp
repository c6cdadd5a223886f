// Replies a real agent never sends, from a scripted peer on loopback; and the facade's refusals.
#include "Clock.h"
#include "QNSNMPController.h"
#include "SnmpPeers.h"
#include "SnmpTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString name = QStringLiteral("1.3.6.1.4.1.9417.2.4.4.1240.1.2.0");

class Responder : public ::testing::Test
{
protected:
    void serve(ScriptedResponder::Script script)
    {
        port.reset();
        responder = std::make_unique<ScriptedResponder>(std::move(script));
        port = std::make_unique<TestSupport::ScopedEnv>("QN_SNMP_PORT", QString::number(responder->port()));
        snmpSetCommunity("moorland");
    }
    // One get (no retry) of the ActiveIF integer.
    std::optional<QVariantMap> getOnce()
    {
        uint16_t elements[14] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 4, 1240, 1, 2, 0};
        QnOID row{2, 0, {14, 14, elements}};
        QnTableColumn column{"ActiveIF", columnToInteger};
        const QnTableDesc desc{&row, 1, &column};
        return snmpGetTable(&desc, "127.0.0.1", &failed, &errorStatus, &errorIndex);
    }

    std::unique_ptr<ScriptedResponder> responder;
    std::unique_ptr<TestSupport::ScopedEnv> port;
    bool failed = false;
    int32_t errorStatus = -1;
    int32_t errorIndex = -1;
};

// A reply to the request with the given varbinds.
ScriptedResponder::Script answer(const QList<QByteArray> &varBinds, int errorStatus = 0, qint64 idOffset = 0)
{
    return [=](const QByteArray &request) {
        return QList<ScriptedResponder::Reply>{
            {Ber::response(Ber::requestId(request) + idOffset, varBinds, errorStatus)}};
    };
}

struct BadReplyCase
{
    const char *what;
    QList<QByteArray> varBinds;
    qint64 idOffset;
    bool flag;
};
void PrintTo(const BadReplyCase &c, std::ostream *os)
{
    *os << c.what;
}
class BadReplies : public Responder, public ::testing::WithParamInterface<BadReplyCase>
{};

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

    serve(answer({Ber::varBind(name, Ber::integer(3))}, 5));
    EXPECT_FALSE(getOnce());
    EXPECT_EQ(errorStatus, 5);
    EXPECT_FALSE(failed);
}

TEST_F(Responder, IgnoresAReplyFromAnotherAddress)
{
    serve([](const QByteArray &request) {
        const qint64 id = Ber::requestId(request);
        return QList<ScriptedResponder::Reply>{
            {Ber::response(id, {Ber::varBind(name, Ber::integer(9))}), true},
            {Ber::response(id, {Ber::varBind(name, Ber::integer(1))})}};
    });
    ASSERT_TRUE(responder->hasOtherAddress());
    const auto result = getOnce();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("ActiveIF")), QVariant(1));
}

TEST_F(Responder, SetSendsTheStringsUtf8BytesWithoutATerminator)
{
    serve([](const QByteArray &request) {
        // Echo the request as the response, as an agent does.
        QByteArray echo = request;
        echo[echo.indexOf(char(0xA3))] = char(0xA2);
        return QList<ScriptedResponder::Reply>{{echo}};
    });
    QNSNMPController controller;
    EXPECT_TRUE(controller.setDeviceInformationsWithObjectID(
        name, QNInformationTypeString, QStringLiteral("Büro"), QStringLiteral("127.0.0.1"), 1));
    ASSERT_EQ(responder->requests().size(), 1);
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
    EXPECT_FALSE(snmpSetTable(&desc, "127.0.0.1", &failed, &values));
    EXPECT_FALSE(failed);
    EXPECT_EQ(responder->requests().size(), 1);
}

TEST_F(Responder, AReplyCannotRewriteTheCallersTable)
{
    const QString other = QStringLiteral("1.3.6.1.4.1.9417.2.4.4.1240.1");
    serve(answer({Ber::varBind(other, Ber::integer(1))}));
    uint16_t elements[14] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 4, 1240, 1, 2, 0};
    QnOID row{2, 0, {14, 14, elements}};
    QnTableColumn column{"ActiveIF", columnToInteger};
    const QnTableDesc desc{&row, 1, &column};
    EXPECT_FALSE(snmpGetTable(&desc, "127.0.0.1", &failed, nullptr, nullptr));
    EXPECT_EQ(row.oid.length, 14);
    EXPECT_EQ(elements[12], 2);
}

TEST_F(Responder, SetRetriesOneSecondApartWhileTheDeviceRefuses)
{
    serve(answer({Ber::varBind(name, Ber::integer(1))}, 2));
    ManualClock clock;
    Clock::setCurrent(&clock);
    QNSNMPController controller;
    EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(name, QNInformationTypeInteger, 1,
                                                              QStringLiteral("127.0.0.1"), 3));
    Clock::setCurrent(nullptr);
    EXPECT_EQ(responder->requests().size(), 6);
    EXPECT_EQ(clock.now().time_since_epoch(), std::chrono::seconds(3));
}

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
    const QVariantMap tooLong{{QStringLiteral("v"), QByteArray(int(kSnmpValueAreaSize) + 1, 'x')}};
    const QVariantMap wrongKind{{QStringLiteral("v"), 5}};
    EXPECT_FALSE(snmpSetTable(&desc, "127.0.0.1", &failed, &tooLong));
    EXPECT_FALSE(snmpSetTable(&desc, "127.0.0.1", &failed, &wrongKind));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(responder->requests().isEmpty());
}

struct RefusedCase
{
    const char *what;
    QStringList ids;
    QList<int> types;
    const char *log;
};
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.what;
}
class RefusedRequests : public Responder, public ::testing::WithParamInterface<RefusedCase>
{};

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
    if (*c.log) {
        EXPECT_NE(log.find(c.log), std::string::npos) << c.what << ": " << log;
    }
    EXPECT_FALSE(failed);
    EXPECT_TRUE(responder->requests().isEmpty()) << c.what;
}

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
