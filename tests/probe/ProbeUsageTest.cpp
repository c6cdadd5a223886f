#include "ProcessRunner.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct UsageCase
{
    const char *arguments;
    int exitCode;
    const char *standardOutput;   // a part of it; "" for nothing expected
    const char *standardError;
    friend void PrintTo(const UsageCase &c, std::ostream *os) { *os << '"' << c.arguments << '"'; }
};

class ProbeUsage : public ::testing::TestWithParam<UsageCase>
{};

TEST_P(ProbeUsage, SaysWhatWentWrongAndExitsAccordingly)
{
    const UsageCase &c = GetParam();
    const QStringList arguments =
        QString::fromLatin1(c.arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A virtual bus nobody serves: no printer of the machine's own can change what `usb list` says.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QN_USB_VIRTUAL_BUS"), QStringLiteral("/nonexistent/qn-usb.sock"));
    // Nor can a running avahi-daemon: the system bus leads nowhere.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    const ProcessResult result =
        ProcessRunner::run(QStringLiteral(QN_PROBE), arguments, 30000, {}, environment);
    ASSERT_TRUE(result.finished) << c.arguments;
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
    EXPECT_TRUE(result.standardOutput.contains(c.standardOutput))
        << c.arguments << ": " << result.standardOutput.constData();
    EXPECT_TRUE(result.standardError.contains(c.standardError))
        << c.arguments << ": " << result.standardError.constData();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ProbeUsage, ::testing::Values(
    UsageCase{"", 2, "", "ondara-probe: no command given\nusage: ondara-probe COMMAND"},
    UsageCase{"--help", 0, "--community-file FILE", ""},
    UsageCase{"--help", 0, "usage: ondara-probe COMMAND", ""},
    UsageCase{"help", 0, "ondara-probe medium APP_BUNDLE", ""},
    UsageCase{"x", 2, "", "ondara-probe: unknown command 'x'"},
    UsageCase{"usb list", 0, "", "ondara-probe: no USB printer found"},
    UsageCase{"usb", 2, "", "ondara-probe usb: list, pjl, watch or wifi is needed"},
    UsageCase{"discover --seconds 1", 1, "", "ondara-probe discover: no avahi-daemon is running"},
    UsageCase{"discover --seconds -1", 2, "", "ondara-probe discover: --seconds wants a whole number"},
    UsageCase{"discover --type", 2, "", "ondara-probe discover: --type needs a value"},
    UsageCase{"firmware --network 127.0.0.1 --port 0", 2, "", "ondara-probe firmware: port must be 1..65535"},
    UsageCase{"firmware", 2, "", "ondara-probe firmware: --network ADDRESS or --usb DEVICE_URI is needed"},
    UsageCase{"setup-service --ssid x --key-file - --port 70000", 2, "",
              "ondara-probe setup-service: port must be 1..65535"},
    UsageCase{"setup-service --ssid x", 2, "", "ondara-probe setup-service: --ssid and --key-file are needed"},
    UsageCase{"wifi", 2, "", "ondara-probe wifi: info or scan is needed"},
    UsageCase{"wifi info --key", 2, "", "ondara-probe wifi: info takes only --show-key"}));
// clang-format on

}   // namespace
