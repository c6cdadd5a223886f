/*
 * Exercises the simulated wireless setup protocol at three levels: a bare PJL responder through
 * Device, a printer's USB pipes through Pipe, and a whole bus. Small builders frame object writes
 * into jobs and spell out the exact reply bytes, while callbacks collect the report lines that
 * tell how a job was understood. A setting travels as one job, and its outcome is then polled from
 * object 458867, where 0 is pending, 1 applied and 2 refused. Most tests share the `devices` JSON,
 * so a network or certificate added there shifts the line counts and indexes in the scan tests.
 */
#include "PjlResponder.h"
#include "VirtualPrinter.h"
#include "VirtualUsbBus.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The PJL Universal Exit Language sequence, which both opens and closes a job. The `%` ends the
// hex escape, so the escape character stays a single byte.
const QByteArray exitLanguage = QByteArrayLiteral("\x1B%-12345X");

// One framed job of command lines, as the setup tool sends it.
QByteArray job(const QList<QByteArray> &lines)
{
    // Without any lines this is still a complete frame: exit sequence, bare `@PJL` line, exit
    // sequence.
    QByteArray bytes = exitLanguage + "@PJL\r\n";
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes + exitLanguage;
}

// Writes one object as `number:value`, or selects it for reading when the pair is a bare number.
// Nothing is escaped, so a quote inside the pair ends the string early; the "value with a quote"
// case depends on that.
QByteArray object(const QByteArray &pair)
{
    return "@PJL DEFAULT OBJQNNET=\"" + pair + "\"";
}

// Selection and inquiry share one job. The selecting line has no colon, since a line with
// `number:value` would write the object instead and leave the inquiry unanswered.
QByteArray read(const QByteArray &number)
{
    return job({object(number), "@PJL INQUIRE OBJQNNET"});
}

// The exact reply to read(): the command echoed, the quoted pair, then a form feed that ends the
// reply. An object without a value keeps its colon, as in `459999:`.
QByteArray inquired(const QByteArray &pair)
{
    return "@PJL INQUIRE OBJQNNET\r\n\"" + pair + "\"\r\n\f";
}

// A 63-character passphrase: its hex form passes 64 digits, so it comes as a .0/.1 pair.
const QByteArray longKey = QByteArray(63, 'k');

// Each network stands for one joining rule. `accepts` overrides what the network announces:
// "Mixed" announces encryption 4 but is joined with 3, and "Old" announces authentication 1 but is
// joined with 2. A full scan gives 13 lines: two for the device, one heading plus eight networks,
// and one heading plus one certificate. The two `polls` are the pending answers that come before a
// verdict.
const QByteArray devices = R"({
    "device": {"modes": "1", "channels": "1-13", "auth": "7D043", "caCertificates": 2, "mac": "00:80:92:AB:CD:EF"},
    "networks": [
        {"ssid": "Home", "channel": 6, "signal": 4, "auth": 19, "enc": 4, "key": "passphrase"},
        {"ssid": "Mixed", "auth": 19, "enc": 4, "key": "passphrase", "accepts": {"enc": 3}},
        {"ssid": "Old", "auth": 1, "enc": 2, "key": "abcde", "accepts": {"auth": 2}},
        {"ssid": "Hexed", "auth": 2, "enc": 2, "key": "0123456789"},
        {"ssid": "Long", "auth": 3, "enc": 3, "key": "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
        {"ssid": "Office", "auth": 13, "enc": 4, "user": "ana", "password": "pw"},
        {"ssid": "Badge", "auth": 17, "enc": 4, "user": "ana"},
        {"ssid": "Open", "mode": 2, "channel": 11, "band": 2, "signal": 1}],
    "certificates": [{"index": 3, "name": "Büro"}],
    "status": {"polls": 2, "reportCode": "5"}
})";

// Parses the JSON as the program would. A refused config is recorded as a failure with its error
// text, and the default config is returned so that the caller can run on; a fatal assertion cannot
// be used in a function that returns a value.
VirtualWirelessConfig config(const QByteArray &json = devices)
{
    QString error;
    const auto parsed = VirtualWirelessConfig::fromJson(QJsonDocument::fromJson(json).object(), error);
    EXPECT_TRUE(parsed) << error.toStdString();
    return parsed.value_or(VirtualWirelessConfig{});
}

// A PJL responder speaking the wireless protocol, its reports collected.
struct Device
{
    // The callback holds `this`, so a Device has to stay where it was built; a copy's responder
    // would still append to the first object's list.
    explicit Device(const VirtualWirelessConfig &wireless = config())
        : responder(PjlConfig{false, {}, {}, {}, wireless},
                    [this](const QString &line) { reports.append(line); })
    {}

    QByteArray send(const QByteArray &bytes) { return responder.feed(bytes); }
    // Every call counts as a poll, so calling it once more in a test can move a pending setting on
    // to its verdict.
    QByteArray status() { return send(read("458867")); }

    // Declared before the responder, so that the list exists before the callback can run and
    // outlives it on destruction.
    QStringList reports;
    PjlResponder responder;
};

// The objects of a whole setting, from the status reset to the procedure; `middle` replaces the
// network part (SSID, mode, methods, keys).
QList<QByteArray> setting(const QList<QByteArray> &middle, const QByteArray &mac = "00:80:92:AB:CD:EF")
{
    // The closing 458865 object is what gets the collected values judged. A job that begins with
    // the 458867 reset but lacks it is reported as unfinished. The default MAC matches the one in
    // `devices`, so a setting passes that check unless a test passes another.
    QList<QByteArray> lines = {object("458867:0"), object("459138.2:1"), object("459138.1:0"),
                               object("458876:1")};
    for (const QByteArray &pair : middle)
        lines.append(object(pair));
    lines += {object("458970.2:0"), object("458971.2:" + mac), object("458865:12")};
    return lines;
}

// Encodes with the device's own function, giving `48-6f-6d-65` for "Home". Since both sides would
// change together, some tests write the digits out to pin the format itself.
QByteArray hexDash(const QByteArray &text)
{
    return VirtualWirelessDevice::hexDash(text).toLatin1();
}

TEST(VirtualWirelessScan, AnswersMinusOneUntilTheScanHasRunItsRounds)
{
    VirtualWirelessConfig wireless = config();
    // Two rounds mean two more `-1` answers after the request, with the list on the third inquiry.
    // The `-1` before the request does not use up a round.
    wireless.scanRounds = 2;
    Device device(wireless);
    const QByteArray scan = job({"@PJL INFO AVAILABLEWLAN"});
    const QByteArray running = "@PJL INFO AVAILABLEWLAN\r\n-1\r\n\f";
    EXPECT_EQ(device.send(scan), running);   // nothing asked for yet
    EXPECT_TRUE(device.send(job({object("458845:31-3a")})).isEmpty());
    EXPECT_EQ(device.send(scan), running);
    EXPECT_EQ(device.send(scan), running);
    const QByteArray list = device.send(scan);
    EXPECT_TRUE(list.startsWith("@PJL INFO AVAILABLEWLAN\r\n13\r\nLDEV,")) << list.toStdString();
    EXPECT_EQ(device.send(scan), list);   // the list stays until the next scan
    // Inquiries leave no report; only the request does.
    EXPECT_EQ(device.reports, QStringList{"wireless scan requested"});
}

TEST(VirtualWirelessScan, ListsTheDeviceItsNetworksAndCertificatesWithEscapes)
{
    VirtualWirelessConfig wireless = config(R"({
        "device": {"mac": "00:80:92:01:02:03", "auth": "3"},
        "networks": [{"ssid": "a,b$c", "auth": 19, "enc": 4}, {"ssid": "Lab", "auth": 13, "enc": 4, "security": 2}],
        "certificates": [{"index": 1, "name": "Büro"}, {"index": 2, "name": "A"}]})");
    // With no rounds to wait for, the first inquiry already returns the list.
    wireless.scanRounds = 0;
    Device device(wireless);
    device.send(job({object("458845:31-3a")}));
    // A comma separates fields, so one inside a name becomes `$,` and a dollar sign is doubled:
    // `a,b$c` is sent as `a$,b$$c`. Certificate names are hex of their UTF-8 bytes, so the ü of
    // "Büro" takes two, `c3-bc`, and the one-byte name "A" takes the `0x41` form. The count 8
    // covers the three headings as well as the five value lines.
    EXPECT_EQ(device.send(job({"@PJL INFO AVAILABLEWLAN"})),
              "@PJL INFO AVAILABLEWLAN\r\n8\r\n"
              "LDEV,458842,458843,Auth,459333,458971.2\r\n"
              "VDEV,1,1-13,3,0,00:80:92:01:02:03\r\n"
              "LAP,458848.*,459884.*,458850.*,458851.*,458852.*,458853.*,458854.*,459713.*,459714.*\r\n"
              "VAP,a$,b$$c,1,1,1,3,2,2,19,4\r\n"
              "VAP,Lab,1,1,1,3,2,2,13,4\r\n"   // the configured security class wins
              "LCE,459331.*,459332.*\r\n"
              "VCE,1,42-c3-bc-72-6f\r\n"
              "VCE,2,0x41\r\n\f");
}

TEST(VirtualWirelessScan, FailsCutsAndGrowsWhenToldTo)
{
    VirtualWirelessConfig failing = config();
    // A failed scan answers `-2` in place of the count and has no lines after it.
    failing.scanFails = true;
    Device broken(failing);
    broken.send(job({object("458845:31-3a")}));
    EXPECT_EQ(broken.send(job({"@PJL INFO AVAILABLEWLAN"})), "@PJL INFO AVAILABLEWLAN\r\n-2\r\n\f");

    VirtualWirelessConfig cut = config();
    cut.incompleteRounds = 1;
    // The 100 generated networks join the eight configured ones, which raises the usual 13 lines
    // to 113.
    cut.extraNetworks = 100;
    Device device(cut);
    device.send(job({object("458845:31-3a")}));
    const QList<QByteArray> first = device.send(job({"@PJL INFO AVAILABLEWLAN"})).split('\n');
    const QByteArray whole = device.send(job({"@PJL INFO AVAILABLEWLAN"}));
    const QList<QByteArray> second = whole.split('\n');
    ASSERT_GT(first.size(), 2);
    EXPECT_EQ(first[1], "113\r");   // the full count, but only half the lines
    // Splitting at line feeds gives the echo, the count, the list lines and a last part holding
    // the form feed. Half of 113, rounded down, is 56.
    EXPECT_EQ(first.size(), 2 + 56 + 1);
    EXPECT_EQ(second.size(), 2 + 113 + 1);
    // Makes sure that the list is larger than the 3072 bytes Pipe asks for in one read.
    EXPECT_GT(whole.size(), 3072);
    // Parts 0 and 1 are echo and count, 2 to 4 the device lines and the network heading, 5 to 12
    // the configured networks. NET-1 is therefore part 13 and NET-100 part 112, before the
    // certificate lines.
    EXPECT_EQ(second[112], "VAP,NET-100,1,1,1,4,1,1,1,1\r");
}

TEST(VirtualWirelessObjects, AreReadBySelectingThemFirst)
{
    Device device;
    EXPECT_TRUE(device.send(job({object("459001:7"), "@PJL INQUIRE OBJQNNET"}))
                    .isEmpty());   // a write selects nothing
    // The value written by the previous job is kept, although that job got no reply.
    EXPECT_EQ(device.send(read("459001")), inquired("459001:7"));
    // This object returns the configured `reportCode`; the next one was never written and reads as
    // empty, not as an error.
    EXPECT_EQ(device.send(read("459619")), inquired("459619:5"));
    EXPECT_EQ(device.send(read("459999")), inquired("459999:"));
    EXPECT_EQ(device.send(job({"@PJL DINQUIRE WLANOPTION"})), "@PJL DINQUIRE WLANOPTION\r\n1\r\n\f");
    EXPECT_EQ(device.reports, QStringList{"wireless objects: 459001:7"});

    // A null option leaves WLANOPTION unanswered, and a silent status leaves 458867 unanswered
    // even after a complete setting.
    Device noOption(config(R"({"option": null, "status": {"silent": true}})"));
    EXPECT_TRUE(noOption.send(job({"@PJL DINQUIRE WLANOPTION"})).isEmpty());
    noOption.send(job(setting({"458877:" + hexDash("Home")})));
    EXPECT_TRUE(noOption.status().isEmpty());
}

TEST(VirtualWirelessSetting, SettlesAfterItsPollsAndReportsWhatItGot)
{
    Device device;
    EXPECT_TRUE(device
                    .send(job(setting({"458877:48-6f-6d-65", "458878:1", "458881:19", "458880:4",
                                       "458890:" + hexDash("passphrase")})))
                    .isEmpty());
    // `devices` asks for two polls, so the first two reads are pending, the third brings the
    // verdict and later reads repeat it.
    EXPECT_EQ(device.status(), inquired("458867:0"));
    EXPECT_EQ(device.status(), inquired("458867:0"));
    EXPECT_EQ(device.status(), inquired("458867:1"));
    EXPECT_EQ(device.status(), inquired("458867:1"));
    // The whole job makes one report line, and the status reads add none. The line lists the
    // objects in the order they were sent, with the key replaced by its length.
    ASSERT_EQ(device.reports.size(), 1);
    EXPECT_EQ(device.reports[0].toStdString(),
              "wireless setting applied: 458867:0 459138.2:1 459138.1:0 458876:1 458877:48-6f-6d-65 "
              "458878:1 458881:19 458880:4 458890:<secret 10 bytes> 458970.2:0 "
              "458971.2:00:80:92:AB:CD:EF 458865:12");

    // Sent as two jobs because a report is made per job: the first returns to the wired side, the
    // second starts a setting without closing it.
    device.send(job({object("459138.2:0"), object("459138.1:1")}));
    device.send(job({object("458867:0"), object("458877:0x41")}));
    EXPECT_EQ(device.reports.mid(1),
              (QStringList{"wireless back to wired", "wireless setting unfinished: 458867:0 458877:0x41"}));
    EXPECT_EQ(device.status(), inquired("458867:0"));   // a new setting forgets the old verdict
}

// One setting and its expected outcome. PrintTo makes GoogleTest show the case by its name instead
// of dumping the bytes of the struct.
struct SettingCase
{
    const char *what;
    QList<QByteArray> network;
    const char *mac;
    const char *report;   // how the report line starts

    friend void PrintTo(const SettingCase &c, std::ostream *os) { *os << c.what; }
};

class VirtualWirelessRule : public ::testing::TestWithParam<SettingCase>
{};

TEST_P(VirtualWirelessRule, AppliesOnlyAConfiguredNetworkWithItsKeyAndMethods)
{
    const SettingCase &c = GetParam();
    VirtualWirelessConfig wireless = config();
    // No pending polls, so the first status read already gives the verdict.
    wireless.statusPolls = 0;
    Device device(wireless);
    device.send(job(setting(c.network, c.mac)));
    // Compared as a whole, not as a prefix: a case that should succeed must give exactly
    // "applied", and any other text expects status 2.
    const bool applied = QByteArray(c.report) == "applied";
    EXPECT_EQ(device.status(), inquired(applied ? "458867:1" : "458867:2")) << c.what;
    ASSERT_EQ(device.reports.size(), 1) << c.what;
    EXPECT_TRUE(device.reports[0].startsWith(QLatin1String("wireless setting ") + QLatin1String(c.report)))
        << c.what << ": " << device.reports[0].toStdString();
    // Checked for refused settings too, since their report also lists the objects that were sent.
    EXPECT_FALSE(device.reports[0].contains(QLatin1String(hexDash("passphrase")))) << c.what;
}

// These are initialised from top to bottom at startup, so `longKey` has to stay above the halves
// cut from it. The cases hold `mac` as a plain pointer into this array, which lives as long as the
// program.
const QByteArray home = "458877:" + hexDash("Home");
const QByteArray passphrase = "458890:" + hexDash("passphrase");
const QByteArray mac = "00:80:92:AB:CD:EF";
// The first half carries 32 bytes, which is 64 hex digits, and ends in `=`; the second carries the
// other 31 and begins with `=-`. Both the cut after byte 32 and the two marks belong to the
// format.
const QByteArray longFirst = "458890.0:" + hexDash(longKey.left(32)) + "=";
const QByteArray longSecond = "458890.1:=-" + hexDash(longKey.mid(32));
const QByteArray office = "458877:" + hexDash("Office");
const QByteArray badge = "458877:" + hexDash("Badge");

INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualWirelessRule,
    ::testing::Values(
        SettingCase{"personal", {home, "458881:19", "458880:4", passphrase}, mac, "applied"},
        SettingCase{"wrong key",
                    {home, "458881:19", "458880:4", "458890:" + hexDash("passphrasf")},
                    mac,
                    "refused (key does not match)"},
        SettingCase{"other MAC",
                    {home, "458881:19", "458880:4", passphrase},
                    "00:80:92:AB:CD:EE",
                    "refused (not this device's MAC"},
        SettingCase{"unknown network",
                    {"458877:" + hexDash("Nobody"), "458881:1", "458880:1"},
                    mac,
                    "refused (no network of that name)"},
        SettingCase{"name not hex-dash",
                    {"458877:Home", "458881:1", "458880:1"},
                    mac,
                    "refused (malformed network name)"},
        SettingCase{"single byte without 0x",
                    {"458877:41", "458881:1", "458880:1"},
                    mac,
                    "refused (malformed network name)"},
        SettingCase{"mixed mode with AES",
                    {"458877:" + hexDash("Mixed"), "458881:19", "458880:4", passphrase},
                    mac,
                    "refused (authentication or encryption not accepted)"},
        SettingCase{"mixed mode with TKIP",
                    {"458877:" + hexDash("Mixed"), "458881:19", "458880:3", passphrase},
                    mac,
                    "applied"},
        SettingCase{"open WEP",
                    {"458877:" + hexDash("Old"), "458881:1", "458880:2", "458885:1", "458887.1:1",
                     "458888.1:2", "458889.1:" + hexDash("abcde")},
                    mac,
                    "refused (authentication or encryption not accepted)"},
        SettingCase{"shared WEP",
                    {"458877:" + hexDash("Old"), "458881:2", "458880:2", "458885:1", "458887.1:1",
                     "458888.1:2", "458889.1:" + hexDash("abcde")},
                    mac,
                    "applied"},
        SettingCase{"WEP of the wrong size",
                    {"458877:" + hexDash("Old"), "458881:2", "458880:2", "458885:1", "458887.1:2",
                     "458888.1:2", "458889.1:" + hexDash("abcde")},
                    mac,
                    "refused (key does not match)"},
        SettingCase{"WEP digits as typed",
                    {"458877:" + hexDash("Hexed"), "458881:2", "458880:2", "458885:1", "458887.1:1",
                     "458888.1:1", "458889.1:01-23-45-67-89"},
                    mac,
                    "applied"},
        SettingCase{"WEP digits as characters",
                    {"458877:" + hexDash("Hexed"), "458881:2", "458880:2", "458885:1", "458887.1:1",
                     "458888.1:1", "458889.1:" + hexDash("0123456789")},
                    mac,
                    "refused (key does not match)"},
        SettingCase{"long key in two halves",
                    {"458877:" + hexDash("Long"), "458881:3", "458880:3", longFirst, longSecond},
                    mac,
                    "applied"},
        SettingCase{"long key whole",
                    {"458877:" + hexDash("Long"), "458881:3", "458880:3", "458890:" + hexDash(longKey)},
                    mac,
                    "refused (key does not match)"},
        SettingCase{"long key split elsewhere",
                    {"458877:" + hexDash("Long"), "458881:3", "458880:3",
                     "458890.0:" + hexDash(longKey.left(31)) + "=", "458890.1:=-" + hexDash(longKey.mid(31))},
                    mac,
                    "refused (key does not match)"},
        SettingCase{"enterprise",
                    {office, "458881:13", "458880:4", "459377:" + hexDash("ana"), "459378:" + hexDash("pw"),
                     "459337:1", "459339:0"},
                    mac,
                    "applied"},
        SettingCase{"enterprise password wrong",
                    {office, "458881:13", "458880:4", "459377:" + hexDash("ana"), "459378:" + hexDash("px")},
                    mac,
                    "refused (key does not match)"},
        SettingCase{"client certificate",
                    {badge, "458881:17", "458880:4", "459377:" + hexDash("ana"), "459340:3"},
                    mac,
                    "applied"},
        SettingCase{"unknown certificate",
                    {badge, "458881:17", "458880:4", "459377:" + hexDash("ana"), "459340:4"},
                    mac,
                    "refused (no such client certificate)"},
        SettingCase{
            "value with a quote", {home, "458881:19", "458880:4\" x"}, mac, "refused (a malformed line)"}));

TEST(VirtualWirelessSetting, ShowsSecretsOnlyByTheirLength)
{
    Device device;
    // The objects need not form a sensible setting, as only the report text matters here. The bad
    // value `zz` has no byte length to show, so it is called malformed and not echoed.
    device.send(job(setting({"458877:" + hexDash("Long"), "458881:3", "458880:3", longFirst, longSecond,
                             "459378:" + hexDash("pw"), "458889.1:zz"})));
    ASSERT_EQ(device.reports.size(), 1);
    const QString line = device.reports[0];
    EXPECT_TRUE(line.contains(QLatin1String("458890.0:<secret 32 bytes> 458890.1:<secret 31 bytes> "
                                            "459378:<secret 2 bytes> 458889.1:<secret, malformed>")))
        << line.toStdString();
    // `6b` is the letter k, so this pair of bytes would reveal any stretch of the long key.
    EXPECT_FALSE(line.contains(QLatin1String("6b-6b")));
}

TEST(VirtualWirelessSetting, KeepsItsAddressObjectsWellFormed)
{
    // Builds its own job because setting() always sends `458970.2:0`, while these cases vary that
    // object and the addresses that go with it.
    const auto verdict = [](const QList<QByteArray> &addressing) {
        VirtualWirelessConfig wireless = config();
        wireless.statusPolls = 0;
        Device device(wireless);
        QList<QByteArray> lines = {object("458867:0"), object("459138.2:1"), object("459138.1:0"),
                                   object(home),       object("458881:19"),  object("458880:4"),
                                   object(passphrase)};
        for (const QByteArray &pair : addressing)
            lines.append(object(pair));
        lines += {object("458971.2:" + mac), object("458865:1")};
        device.send(job(lines));
        return device.status();
    };
    EXPECT_EQ(verdict({"458970.2:7", "458967.2:C0-A8-01-0A", "458968.2:FF-FF-FF-00", "458969.2:C0-A8-01-01"}),
              inquired("458867:1"));
    EXPECT_EQ(verdict({"458970.2:7", "458967.2:c0-a8-01-0a", "458968.2:FF-FF-FF-00", "458969.2:C0-A8-01-01"}),
              inquired("458867:2"));
    // Value 7 needs all three address objects, so one alone is refused; value 0 does not go with
    // an address at all.
    EXPECT_EQ(verdict({"458970.2:7", "458967.2:C0-A8-01-0A"}), inquired("458867:2"));
    EXPECT_EQ(verdict({"458970.2:0", "458967.2:C0-A8-01-0A"}), inquired("458867:2"));
}

// The IN pipe of a printer with the wireless protocol.
struct Pipe
{
    // The config is built by a lambda called on the spot, because the printer needs it complete in
    // the initialiser list. The two endpoints are the ones write() and readOnce() use, 0x01
    // towards the printer and 0x82 back from it. As in Device, the list of lines is declared
    // before its user.
    explicit Pipe(const VirtualWirelessConfig &wireless)
        : printer(
              [&] {
                  VirtualPrinterConfig c;
                  c.name = QStringLiteral("nv");
                  c.interfaces = {UsbInterfaceInfo{}};
                  c.interfaces[0].endpoints = {{0x01, 2, 512, 0}, {0x82, 2, 512, 0}};
                  c.pjl.wireless = wireless;
                  return c;
              }(),
              [this](const QString &line) { lines.append(line); })
    {}

    void write(const QByteArray &bytes)
    {
        uint32_t accepted = 0;
        // A fatal assertion leaves only this method, so the test that called it goes on.
        ASSERT_EQ(printer.bulkOut(0x01, bytes, accepted), kIOReturnSuccess);
    }
    // One transfer of at most 3072 bytes. A quiet read succeeds with no data, so an empty result
    // means that nothing was ready, not that the read failed.
    QByteArray readOnce()
    {
        QByteArray data;
        EXPECT_EQ(printer.bulkIn(0x82, 3072, data), kIOReturnSuccess);
        return data;
    }

    QStringList lines;
    VirtualPrinter printer;
};

TEST(VirtualWirelessPipe, SendsRepliesInPiecesWithQuietReadsBetween)
{
    VirtualWirelessConfig wireless = config();
    wireless.extraNetworks = 120;
    wireless.pieceBytes = 1000;
    wireless.gapReads = 2;
    Pipe pipe(wireless);
    pipe.write(job({object("458845:31-3a")}));
    pipe.write(job({"@PJL INFO AVAILABLEWLAN"}));
    QList<qsizetype> reads;
    QByteArray reply;
    // The form feed ends the reply; the limit stops the loop if it never comes. With two quiet
    // reads after each piece, 30 reads have room for ten pieces, or 10,000 bytes.
    for (int i = 0; i < 30 && !reply.endsWith('\f'); ++i) {
        const QByteArray piece = pipe.readOnce();
        reads.append(piece.size());
        reply += piece;
    }
    ASSERT_GT(reply.size(), 3072);
    EXPECT_EQ(reads.mid(0, 4), (QList<qsizetype>{1000, 0, 0, 1000}));
    // The 120 generated networks make 133 list lines, and the echo and the count add two more. The
    // form feed has no line feed after it.
    EXPECT_EQ(reply.count('\n'), 2 + 133);
    EXPECT_EQ(pipe.printer.reports(), QStringList{"nv: wireless scan requested"});
    // The callback receives the same lines that the printer stores, already prefixed with its
    // name.
    EXPECT_EQ(pipe.lines, pipe.printer.reports());
}

TEST(VirtualWirelessPipe, LeavesStaleBytesAtAttachmentAndAfterJobsWithoutAReply)
{
    VirtualWirelessConfig wireless = config();
    wireless.stale = "@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f";
    Pipe pipe(wireless);
    // The leftover bytes are there before anything is written, and are delivered once: the next
    // read is empty.
    EXPECT_EQ(pipe.readOnce(), wireless.stale);
    EXPECT_TRUE(pipe.readOnce().isEmpty());
    pipe.write(job({object("458845:31-3a")}));
    // A write that gets no reply puts the leftover bytes back in the pipe.
    EXPECT_EQ(pipe.readOnce(), wireless.stale);
    pipe.write(job({"@PJL DINQUIRE WLANOPTION"}));
    EXPECT_EQ(pipe.readOnce(),
              "@PJL DINQUIRE WLANOPTION\r\n1\r\n\f");   // a job with a reply leaves nothing else
}

TEST(VirtualWirelessConfigFile, TakesTheBlockAndRefusesBadValues)
{
    // An empty block is valid and gives a usable device with default option and MAC but no
    // networks.
    const VirtualWirelessConfig plain = config("{}");
    EXPECT_EQ(plain.option, "1");
    EXPECT_EQ(plain.mac, "00:80:92:AB:CD:EF");
    EXPECT_TRUE(plain.networks.empty());

    const VirtualWirelessConfig full = config(R"({"scan": {"rounds": 3, "incompleteRounds": 1},
        "replies": {"pieceBytes": 512, "gapReads": 1}, "stale": "x", "extraNetworks": 5,
        "networks": [{"ssid": "A", "accepts": {"auth": 2}}]})");
    EXPECT_EQ(full.scanRounds, 3);
    EXPECT_EQ(full.incompleteRounds, 1);
    EXPECT_EQ(full.pieceBytes, 512u);
    EXPECT_EQ(full.gapReads, 1);
    EXPECT_EQ(full.stale, "x");
    ASSERT_EQ(full.networks.size(), 1u);
    // Joining uses the `accepts` value where there is one. Encryption is given in neither place,
    // so it falls to the default 1.
    EXPECT_EQ(full.networks[0].joinAuthentication(), 2);
    EXPECT_EQ(full.networks[0].joinEncryption(), 1);

    // In order: a network without a name, a negative count, a fractional count, a number as MAC,
    // and a number as option, which has to be text or null.
    for (const char *bad :
         {R"({"networks": [{"auth": 19}]})", R"({"status": {"polls": -1}})", R"({"scan": {"rounds": 1.5}})",
          R"({"device": {"mac": 7}})", R"({"option": 1})"}) {
        QString error;
        EXPECT_FALSE(VirtualWirelessConfig::fromJson(QJsonDocument::fromJson(bad).object(), error)) << bad;
        EXPECT_TRUE(error.startsWith("wireless: ")) << bad;
    }
}

TEST(VirtualWirelessConfigFile, ReachesTheBusReporterWithThePrintersName)
{
    QStringList lines;
    // The callback refers to `lines`, which is therefore declared before the bus.
    VirtualUsbBus bus([&](const QString &line) { lines.append(line); });
    QString error;
    const auto printer = VirtualPrinterConfig::fromJson(
        QJsonDocument::fromJson(
            R"({"name": "lab", "manufacturer": "Norvale", "product": "NV-110", "serial": "S",
                                    "wireless": {"status": {"reportCode": "x"}}})")
            .object(),
        error);
    // Fatal, because the following lines dereference both optionals.
    ASSERT_TRUE(printer) << error.toStdString();
    ASSERT_TRUE(printer->pjl.wireless);
    EXPECT_EQ(printer->pjl.wireless->reportCode, "x");
    bus.add(*printer);
    uint32_t accepted = 0;
    // The job goes through the printer found by name, so the line that reaches the bus callback
    // shows the whole route from JSON to report, with the `lab: ` prefix added on the way.
    bus.printer(QStringLiteral("lab"))
        ->bulkOut(0x01, job({object("459138.2:0"), object("459138.1:1")}), accepted);
    EXPECT_EQ(lines, QStringList{"lab: wireless back to wired"});
    EXPECT_FALSE(VirtualPrinterConfig::fromJson(
        QJsonDocument::fromJson(R"({"name": "lab", "wireless": {"scan": {"rounds": "two"}}})").object(),
        error));
}

}   // namespace
