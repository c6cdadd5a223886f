/*
 * Feeds byte strings to WirelessSetupReply::parse, as if read so far from a connection that is
 * still open or already closed, and checks the progress it reports. Status and body are compared
 * only for a complete reply. A separate test pins the size bound from both sides.
 */
#include "WirelessSetupReply.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// The set-up service's replies as they arrive: delimited by length, chunks or the connection's
// end, and bounded.
namespace {

using Progress = WirelessSetupReply::Progress;

struct ReplyCase
{
    const char *data;
    // Decides replies without a length: their body is complete only once the connection has
    // closed. A Content-Length of 4 with two bytes there stays Incomplete either way.
    bool closed;
    Progress progress;
    int status;
    const char *body;
};

// PrintToString escapes the line ends, so a failing reply stays on one line.
void PrintTo(const ReplyCase &c, std::ostream *out)
{
    *out << ::testing::PrintToString(std::string(c.data)) << (c.closed ? " closed" : "");
}

class SetupReplyParse : public ::testing::TestWithParam<ReplyCase>
{};

// Chunk sizes are hexadecimal and what follows a semicolon is skipped: "3" and "4;x=y" join to the
// seven bytes {"a":1}, while "10" asks for sixteen bytes and leaves {} incomplete.
TEST_P(SetupReplyParse, ReadsOnlyWhatIsThere)
{
    const ReplyCase &c = GetParam();
    WirelessSetupReply reply;
    const Progress progress = WirelessSetupReply::parse(QByteArray(c.data), c.closed, reply);
    EXPECT_EQ(progress, c.progress) << c.data;
    if (progress == Progress::Complete) {
        EXPECT_EQ(reply.status, c.status) << c.data;
        EXPECT_EQ(reply.body, QByteArray(c.body)) << c.data;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, SetupReplyParse, ::testing::Values(
    ReplyCase{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false, Progress::Complete, 200, "{}"},
    ReplyCase{"HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\n{}", false, Progress::Incomplete, 0, ""},
    ReplyCase{"HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\n{}", true, Progress::Incomplete, 0, ""},   // cut short
    ReplyCase{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}trailing", false, Progress::Complete, 200, "{}"},
    ReplyCase{"HTTP/1.0 500 Error\r\n\r\n{\"a\":1}", true, Progress::Complete, 500, "{\"a\":1}"},   // ends with the connection
    ReplyCase{"HTTP/1.0 200 OK\r\n\r\n{}", false, Progress::Incomplete, 0, ""},
    ReplyCase{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n4;x=y\r\n\":1}\r\n0\r\n\r\n", false, Progress::Complete, 200, "{\"a\":1}"},
    ReplyCase{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{}\r\n", true, Progress::Incomplete, 0, ""},
    ReplyCase{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}xx0\r\n\r\n", false, Progress::Malformed, 0, ""},
    ReplyCase{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\n", false, Progress::Malformed, 0, ""},
    ReplyCase{"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", false, Progress::Malformed, 0, ""},
    ReplyCase{"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, Progress::Malformed, 0, ""},
    ReplyCase{"SSH-2.0-OpenSSH\r\n\r\n", true, Progress::Malformed, 0, ""},
    ReplyCase{"HTTP/1.1 abc OK\r\n\r\n", true, Progress::Malformed, 0, ""},
    ReplyCase{"HTTP/1.1 200 OK\r\nContent-Len", true, Progress::Incomplete, 0, ""}));
// clang-format on

TEST(SetupReplyBound, RefusesAReplyLongerThanTheBound)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\n\r\n";
    WirelessSetupReply reply;
    // The head's 19 bytes count too, so this is 19 over the bound and fails although the
    // connection is still open.
    EXPECT_EQ(WirelessSetupReply::parse(head + QByteArray(WirelessSetupReply::maxSize, ' '), false, reply),
              Progress::Malformed);
    // Exactly maxSize bytes in all are still accepted. The reply names no length, so it must be
    // closed to be complete.
    EXPECT_EQ(WirelessSetupReply::parse(head + QByteArray(WirelessSetupReply::maxSize - head.size(), ' '),
                                        true, reply),
              Progress::Complete);
}

}   // namespace
