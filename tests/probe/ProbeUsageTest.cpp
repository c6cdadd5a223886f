/*
 * Runs the probe executable with one command line per case and checks the exit code together with
 * a part of each output stream. Each case is a UsageCase from the table at the end, and the single
 * test body turns it into arguments, a process run and comparisons. Usage errors are expected to
 * end with 2, while help and an empty printer list end with 0.
 */
#include "ProcessRunner.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct UsageCase
{
    // Split at spaces, so no argument can contain one. Empty parts are skipped, which turns ""
    // into no arguments instead of one empty argument.
    const char *arguments;
    int exitCode;
    const char *standardOutput;   // a part of it; "" for nothing expected
    const char *standardError;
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
    UsageCase{"", 2, "", "usage: ondara-probe COMMAND"},
    UsageCase{"--help", 0, "usage: ondara-probe COMMAND", ""},
    UsageCase{"help", 0, "ondara-probe medium APP_BUNDLE", ""},
    UsageCase{"x", 2, "", "ondara-probe: unknown command 'x'"},
    UsageCase{"usb list", 0, "", "ondara-probe: no USB printer found"}));
// clang-format on

}   // namespace
