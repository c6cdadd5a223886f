// ondara-probe snmp against the test agent.
#include "Commands.h"
#include "SnmpEngine.h"
#include "SnmpPeers.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct ProbeRun
{
    int status;
    QJsonObject output;
    std::string error;
};

ProbeRun probe(const QStringList &arguments)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = runSnmpCommand(arguments);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string error = ::testing::internal::GetCapturedStderr();
    return {status, QJsonDocument::fromJson(QByteArray::fromStdString(out)).object(), error};
}

// The first line of what the probe said on standard error.
std::string sentence(const ProbeRun &run)
{
    return run.error.substr(0, run.error.find('\n'));
}

// A UDP port on loopback that never answers and counts what reaches it.
class UdpSink
{
public:
    UdpSink() : fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~UdpSink()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool open()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
               ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0 &&
               (boundPort = ntohs(address.sin_port)) != 0;
    }
    quint16 port() const { return boundPort; }
    int datagrams()
    {
        char buffer[2048];
        int count = 0;
        while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0)
            ++count;
        return count;
    }
    void clear() { datagrams(); }

private:
    int fd;
    quint16 boundPort = 0;
};

QStringList identifiers(int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids << QStringLiteral("1.3.6.1.2.1.1.%1.0").arg(i);
    return ids;
}

TEST(SnmpProbe, GetsAndSetsThroughTheFacadeAndReportsFailures)
{
    Snmpd agent;
    ASSERT_TRUE(agent.start()) << agent.log().toStdString();
    const QString port = QString::number(agent.port());

    ProbeRun run = probe({"get", "127.0.0.1", SnmpObjects::activeIF, SnmpObjects::serialNumber, "--type",
                          "int", "--port", port});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, (QJsonObject{{SnmpObjects::activeIF, 2}, {SnmpObjects::serialNumber, "SERIAL-1"}}));

    run = probe(
        {"set", "127.0.0.1", SnmpObjects::cloudService, "int", "1", "--port", port, "--community", "oem"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, (QJsonObject{{SnmpObjects::cloudService, 1}}));

    run = probe({"get", "127.0.0.1", SnmpObjects::unknown, "--type", "int", "--port", port});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, (QJsonObject{{"connectionFailure", false}, {"errorStatus", 2}}));
    EXPECT_EQ(sentence(run), "ondara-probe snmp: 127.0.0.1:" + port.toStdString() +
                                 " refused the request: error-status 2 at varbind 1");

    run = probe({"set", "127.0.0.1", SnmpObjects::serialNumber, "string", "X", "--port", port});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, (QJsonObject{{"connectionFailure", false}, {"errorStatus", QJsonValue()}}));
    EXPECT_EQ(sentence(run), "ondara-probe snmp: 127.0.0.1:" + port.toStdString() +
                                 " refused the value or answered for another object");

    // An answer of another type than asked for is no device error either.
    run = probe({"get", "127.0.0.1", SnmpObjects::serialNumber, "--type", "int", "--port", port});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, (QJsonObject{{"connectionFailure", false}, {"errorStatus", QJsonValue()}}));
    EXPECT_EQ(sentence(run), "ondara-probe snmp: the answer from 127.0.0.1:" + port.toStdString() +
                                 " does not hold the values asked for");

    QTemporaryDir dir;
    const QString communityFile = TestSupport::writeFile(dir.filePath("community"), "cobalty\n");
    run = probe(
        {"get", "127.0.0.1", SnmpObjects::serialNumber, "--community-file", communityFile, "--port", port});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, (QJsonObject{{SnmpObjects::serialNumber, "SERIAL-1"}}));
    EXPECT_STREQ(snmpCommunity(), "cobalty");

    // The value from a file keeps it off the command line; the file's line break is not part of it.
    const QString valueFile = TestSupport::writeFile(dir.filePath("value"), "2\n");
    run = probe({"set", "127.0.0.1", SnmpObjects::cloudService, "int", "--value-file", valueFile, "--port",
                 port, "--community", "oem"});
    EXPECT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(run.output, (QJsonObject{{SnmpObjects::cloudService, 2}}));
}

struct RefusalCase
{
    QStringList arguments;
    const char *sentence;   // the first line on standard error
    friend void PrintTo(const RefusalCase &c, std::ostream *os)
    {
        *os << c.arguments.join(' ').toStdString();
    }
};

class SnmpProbeRefusal : public ::testing::TestWithParam<RefusalCase>
{};

// Wrong usage is refused with a sentence saying what is wrong, before anything is sent.
TEST_P(SnmpProbeRefusal, SaysWhatIsWrong)
{
    const RefusalCase &c = GetParam();
    const ProbeRun run = probe(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(sentence(run), c.sentence);
    EXPECT_NE(run.error.find("usage: ondara-probe snmp"), std::string::npos);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SnmpProbeRefusal, ::testing::Values(
    RefusalCase{{"get", "127.0.0.1"}, "ondara-probe snmp: no object identifier given"},
    RefusalCase{{"get", "127.0.0.1", "1.3.x"}, "ondara-probe snmp: not an object identifier: 1.3.x"},
    RefusalCase{{"get", "127.0.0.1", "1.3.65536"}, "ondara-probe snmp: not an object identifier: 1.3.65536"},
    RefusalCase{{"get", "127.0.0.1", "1.3.6", "--port", "0"}, "ondara-probe snmp: port must be 1..65535"},
    RefusalCase{{"get", "127.0.0.1", "1.3.6", "--port", "65536"}, "ondara-probe snmp: port must be 1..65535"},
    RefusalCase{{"get", "127.0.0.1", "1.3.6", "--community", "moorland"},
                "ondara-probe snmp: --community wants own or oem, not moorland"},
    RefusalCase{{"get", "127.0.0.1", "1.3.6", "--type", "int", "--type", "int"},
                "ondara-probe snmp: more --type options than identifiers"},
    RefusalCase{{"walk", "127.0.0.1", "1.3.6"}, "ondara-probe snmp: unknown action 'walk'"},
    RefusalCase{{"set", "127.0.0.1", "1.3.6", "int", "x"}, "ondara-probe snmp: not a 32-bit integer: x"},
    RefusalCase{{"set", "127.0.0.1", "1.3.6", "int", "--value-file", "/nonexistent/value"},
                "ondara-probe snmp: cannot read the value from /nonexistent/value"},
    RefusalCase{{"set", "127.0.0.1", "1.3.6", "int", "1", "--value-file", "/dev/null"},
                "ondara-probe snmp: set wants OID and TYPE with --value-file, and no VALUE"}));
// clang-format on

// A request that fails on the way says why: no answer is no device error, and a request that was
// never sent says so instead of claiming an answer or a silent device.
TEST(SnmpProbe, SaysWhyARequestFailed)
{
    UdpSink sink;
    ASSERT_TRUE(sink.open());
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(sink.port());
    const QString port = QString::number(sink.port());
    const struct
    {
        QStringList arguments;
        bool connectionFailure;
        QString sentence;
        int datagrams;
    } cases[] = {
        {{"get", "127.0.0.1", "1.3.6.1.2.1.1.1.0", "--port", port},
         true,
         "no answer from " + peer + " after 4 s",
         2},
        {{"set", "127.0.0.1", "1.3.6.1.2.1.1.1.0", "string", "x", "--port", port},
         true,
         "no answer from " + peer + " after 4 s",
         2},
        {QStringList{"get", "127.0.0.1"} + identifiers(21) + QStringList{"--port", port}, false,
         "nothing sent to " + peer + ": more values than one request carries (at most 20)", 0},
        {{"get", "127.0.0.1", "1", "--port", port},
         true,
         "nothing sent to " + peer +
             ": the request cannot be encoded (an identifier of fewer than two components, or too long)",
         0},
        {{"get", "localhost", "1.3.6.1.2.1.1.1.0", "--port", port},
         true,
         "nothing sent to localhost:" + port + ": no socket to the address",
         0},
    };
    for (const auto &c : cases) {
        sink.clear();
        const ProbeRun run = probe(c.arguments);
        EXPECT_EQ(run.status, 1) << c.sentence.toStdString();
        EXPECT_EQ(run.output,
                  (QJsonObject{{"connectionFailure", c.connectionFailure}, {"errorStatus", QJsonValue()}}))
            << c.sentence.toStdString();
        EXPECT_EQ(sentence(run), "ondara-probe snmp: " + c.sentence.toStdString());
        EXPECT_EQ(sink.datagrams(), c.datagrams) << c.sentence.toStdString();
    }
}

}   // namespace
