// Runs ondara-probe medium on fixture media and on the sample medium.
#include "MediumFixture.h"
#include "ProcessRunner.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The exit code starts at -1, which is none of the codes the tests expect.
struct ProbeRun
{
    int exitCode = -1;
    QJsonObject json;
    QByteArray error;
};

// Runs the built program as a separate process for at most 30 seconds. The environment can be
// replaced for one run without changing that of the test process.
ProbeRun probe(const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    const ProcessResult result = ProcessRunner::run(
        QStringLiteral(QN_PROBE), QStringList{"medium"} + arguments, 30000, {}, environment);
    ProbeRun run;
    run.exitCode = result.exitCode;
    // Output that is not a JSON object gives an empty object here and no error, so the tests check
    // the exit code before they read values.
    run.json = QJsonDocument::fromJson(result.standardOutput).object();
    run.error = result.standardError;
    return run;
}

// Turns letters into a model's interface entries: "UW" sets USB and WirelessLAN to true and the
// other three to false.
QVariantMap interfaces(const QString &letters)
{
    QVariantMap map;
    // clang-format off
    const std::pair<QChar, const char *> keys[] = {
        {'U', "USB"},
        {'E', "WiredLAN"},
        {'W', "WirelessLAN"},
        {'B', "Bluetooth"},
        {'O', "OptionWirelessLAN"},
    };
    // clang-format on
    // Every entry written: a model without a "USB" entry would count as a USB model.
    for (const auto &[letter, key] : keys)
        map.insert(key, letters.contains(letter));
    return map;
}

// Interfaces of the models coded 0 to 24, in code order.
const char *const interfacesByCode[] = {"WO", "UEWB", "UEOB", "UEW", "UEO", "UEB", "UE", "UWB", "UOB",
                                        "UW", "UO",   "UB",   "U",   "EWB", "EOB", "EW", "EO",  "EB",
                                        "E",  "WB",   "OB",   "W",   "O",   "B",   ""};

// Two digits keep the names in code order when sorted as text: "Norvale C09" comes before "Norvale
// C10".
QString codeModel(int code)
{
    return QStringLiteral("Norvale C%1").arg(code, 2, 10, QLatin1Char('0'));
}

// Runs each test twice, once with the medium's property lists written as XML and once as binary,
// so that both encodings must give the same results.
class ProbeMedium : public ::testing::TestWithParam<PropertyList::Format>
{
protected:
    // The bundle path goes first, followed by the options of the run.
    QStringList bundle(const QStringList &options = {}) const
    {
        return QStringList{medium.bundlePath()} + options;
    }
    // The probe reports absolute paths, so the expected ones are made absolute too.
    QString at(const QString &relative) const { return QFileInfo(medium.path(relative)).absoluteFilePath(); }

    // Built anew for each test. Within a test, a later write replaces the file of an earlier one,
    // which the loops below use to go through several media.
    MediumFixture medium{GetParam()};
};

TEST_P(ProbeMedium, GivesEveryInterfaceCombinationCode)
{
    QVariantMap models;
    QStringList names;
    // The position in interfacesByCode is the expected code, so the loop has to cover exactly its
    // 25 entries. Code 3, for instance, is "UEW", and 24 is a model with no interface at all.
    for (int code = 0; code <= 24; ++code) {
        names.append(codeModel(code));
        models.insert(codeModel(code),
                      MediumFixture::model(interfaces(QString::fromLatin1(interfacesByCode[code]))));
    }
    medium.writeCommon();
    medium.writeCD(MediumFixture::cdWithModels(names));
    medium.writeModels(models);

    const ProbeRun run = probe(bundle({"--locale", "en_US", "--system-version", "10.15"}));
    ASSERT_EQ(run.exitCode, 0) << run.error.constData();
    const QJsonArray entries = run.json.value("models").toArray();
    // An assertion, because the loop below reads the entries by index.
    ASSERT_EQ(entries.size(), 25);
    for (int code = 0; code <= 24; ++code) {
        // The models have to come out in the order in which the CD list names them.
        const QJsonObject entry = entries.at(code).toObject();
        EXPECT_EQ(entry.value("description").toObject().value("name").toString(), codeModel(code));
        EXPECT_EQ(entry.value("interface combination code").toInt(), code) << interfacesByCode[code];
    }
    EXPECT_EQ(run.json.value("checkIF").toInt(), 0);
}

// Both rounds use the same two interface sets and the same CD list and only swap which model has
// which set. A result of 4 in one round and 2 in the other can therefore come only from the order
// in which the models are read and the point where reading stops.
TEST_P(ProbeMedium, StopsTheInterfaceScanAtUSBAndWired)
{
    medium.writeCommon();
    medium.writeCD(MediumFixture::cdWithModels({"Norvale B", "Norvale A"}));
    const struct
    {
        const char *first, *second;
        int type;
    } orders[] = {{"UW", "UE", 4}, {"UE", "UW", 2}};
    for (const auto &order : orders) {
        // The first set goes to Norvale A, although the CD list names Norvale B first.
        medium.writeModels({{"Norvale A", MediumFixture::model(interfaces(order.first))},
                            {"Norvale B", MediumFixture::model(interfaces(order.second))}});
        const ProbeRun run = probe(bundle({"--locale", "en_US"}));
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        EXPECT_EQ(run.json.value("distribution").toObject().value("Interface Type").toInt(), order.type);
        EXPECT_EQ(run.json.value("checkIF").toInt(), 0);
    }
}

TEST_P(ProbeMedium, ResolvesPathsAndPicksThePackageBySystem)
{
    // The package is looked up by major and minor version written together: 10.15.7 leads to the
    // key "1015" and so to Packages/new.pkg, while the last part plays no role. Paths in the file
    // are relative to the medium's root.
    medium.writeCommon(
        {{"Tamsin", "Tools/Tamsin.app"},
         {"PkgInfo", QVariantMap{{"PkgLocation", "Packages"}, {"1015", "new.pkg"}, {"1014", "old.pkg"}}}});
    medium.writeCD({});
    // clang-format off
    const struct
    {
        const char *system;
        // A system without a package is reported as an explicit null. A key left out of the output
        // would read as Undefined, which is not equal to Null.
        QJsonValue package;
    } cases[] = {
        {"10.15.7", at("Packages/new.pkg")},
        {"10.14", at("Packages/old.pkg")},
        {"11.0", QJsonValue::Null},
    };
    // clang-format on
    for (const auto &c : cases) {
        const ProbeRun run = probe(bundle({"--system-version", c.system}));
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        const QJsonObject installer = run.json.value("installer").toObject();
        EXPECT_EQ(installer.value("package"), c.package) << c.system;
        EXPECT_EQ(installer.value("wireless wizard"), QJsonValue(at("Tools/Tamsin.app")));
    }

    medium.writeCommon();   // no "Tamsin": the folder beside the bundle
    EXPECT_EQ(probe(bundle()).json.value("installer").toObject().value("wireless wizard"),
              QJsonValue(medium.root()));
}

TEST_P(ProbeMedium, LocalizesAddressesByRegion)
{
    // The "us" in the store address is swapped for the locale's region in lower case, and a slash
    // is added at the end: en_GB gives /gb/app/printaro/. For en_US the address stays as written,
    // without the slash. Registration addresses have keys of their own, JPN for ja_JP and CHT for
    // zh_TW.
    medium.writeCommon({{"Printaro", "https://apps.example.invalid/us/app/printaro"},
                        {"OnlineRegistration", QVariantMap{{"JPN", "https://reg.example.invalid/jp"},
                                                           {"CHT", "https://reg.example.invalid/tw"}}}});
    medium.writeCD({{"QRCode", "QR1"}});
    // clang-format off
    const struct
    {
        const char *locale;
        const char *printaro;
        // Undefined means that the key is not in the output, which is the case for a region
        // without a registration address.
        QJsonValue registration;
    } cases[] = {
        {"en_US", "https://apps.example.invalid/us/app/printaro", QJsonValue::Undefined},
        {"en_GB", "https://apps.example.invalid/gb/app/printaro/", QJsonValue::Undefined},
        {"ja_JP", "https://apps.example.invalid/jp/app/printaro/", "https://reg.example.invalid/jp"},
        {"zh_TW", "https://apps.example.invalid/tw/app/printaro/", "https://reg.example.invalid/tw"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const ProbeRun run = probe(bundle({"--locale", c.locale}));
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        const QJsonObject distribution = run.json.value("distribution").toObject();
        EXPECT_EQ(distribution.value("URL Of PRA").toString(), QString::fromLatin1(c.printaro)) << c.locale;
        EXPECT_EQ(distribution.value("URL Online Registration"), c.registration) << c.locale;
        EXPECT_EQ(distribution.value("QRCode Type").toString(), QStringLiteral("QR1"));
    }
}

TEST_P(ProbeMedium, ChecksTheSystemAgainstTheLimits)
{
    // The "x" accepts whatever stands in that place, so 10.15.7 is still within a limit of
    // 10.15.x.
    const QVariantMap min{{"Major", "10"}, {"Minor", "13"}, {"BugFix", "0"}};
    const QVariantMap max{{"Major", "10"}, {"Minor", "15"}, {"BugFix", "x"}};
    // clang-format off
    const struct
    {
        QVariant max;
        const char *system;
        // 0 is a system within the limits, 1 one below the minimum and 2 one above the maximum.
        int check;
        // What the output gives as the maximum: the limit as written, or zeros where there was no
        // usable one.
        QJsonObject reportedMax;
    } cases[] = {
        {max, "10.15.7", 0, QJsonObject::fromVariantMap(max)},
        {max, "11.0", 2, QJsonObject::fromVariantMap(max)},
        {max, "10.12.6", 1, QJsonObject::fromVariantMap(max)},
        // A limit given as a string is no limit at all.
        {QStringLiteral("10.15"), "11.0", 0, QJsonObject{{"Major", "0"}, {"Minor", "0"}, {"BugFix", "0"}}},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Only Common.plist is rewritten for each case; the minimum stays the same.
        medium.writeCommon({{"SystemMin", min}, {"SystemMax", c.max}});
        const ProbeRun run = probe(bundle({"--system-version", c.system}));
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        EXPECT_EQ(run.json.value("installation check").toInt(), c.check) << c.system;
        EXPECT_EQ(run.json.value("installer").toObject().value("system max").toObject(), c.reportedMax);
    }
}

// The parts are strings, as in the medium's own files, so that "04" and "x" can be written as they
// are.
QVariantMap limit(const char *major, const char *minor, const char *bugFix)
{
    return {{"Major", major}, {"Minor", minor}, {"BugFix", bugFix}};
}

TEST_P(ProbeMedium, ChecksADistributionAgainstItsOwnLimits)
{
    // Three shapes of entry: both limits, only a minimum, and a plain string where a dictionary is
    // expected.
    const QVariantMap limits{
        {"debian", QVariantMap{{"SystemMin", limit("12", "0", "0")}, {"SystemMax", limit("12", "0", "x")}}},
        {"ubuntu", QVariantMap{{"SystemMin", limit("22", "04", "0")}}},
        {"fedora", QStringLiteral("39-41")},
    };
    // The general limits have major version 10 and the distributions' own have 12 and 22, so the
    // reported minimum shows which set was used.
    medium.writeCommon({{"SystemMin", limit("10", "13", "0")},
                        {"SystemMax", limit("10", "15", "x")},
                        {"SystemLimits", limits}});
    // clang-format off
    const struct
    {
        const char *id;   // nullptr: no --system-id
        const char *version;
        int check;
        // Tells apart cases with the same check result: "debian" 13 and "fedora" 41 both give 2,
        // but the first by its own limits (12) and the second by the general ones (10).
        const char *reportedMin;
    } cases[] = {
        {"debian", "12", 0, "12"},
        {"debian", "13", 2, "12"},
        {"debian", "11", 1, "12"},
        {"ubuntu", "26.04", 0, "22"},   // a side the entry leaves out is not limited
        {"ubuntu", "20.04", 1, "22"},
        {"fedora", "41", 2, "10"},      // an entry that is no dictionary: the general limits
        {"arch", "10.14", 0, "10"},     // a distribution the medium does not name: the same
        {nullptr, "12", 2, "10"},       // a version without an ID: the same
    };
    // clang-format on
    for (const auto &c : cases) {
        QStringList options{"--system-version", c.version};
        // Leaves the option out altogether when the case has no ID, which is not the same as
        // passing an empty one.
        if (c.id)
            options << "--system-id" << c.id;
        const ProbeRun run = probe(bundle(options));
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        const std::string label = std::string(c.id ? c.id : "-") + " " + c.version;
        EXPECT_EQ(run.json.value("installation check").toInt(), c.check) << label;
        EXPECT_EQ(
            run.json.value("installer").toObject().value("system min").toObject().value("Major").toString(),
            QString::fromLatin1(c.reportedMin))
            << label;
        // The output repeats the version and ID it was asked about. The extra parentheses are
        // needed because the macro would otherwise take the commas inside the braces for argument
        // separators.
        EXPECT_EQ(run.json.value("system").toObject(),
                  (QJsonObject{{"version", c.version}, {"id", c.id ? c.id : ""}}))
            << label;
    }
}

TEST_P(ProbeMedium, ReadsTheRunningSystemVersionWithoutTheOption)
{
    medium.writeCommon({{"SystemMax", QVariantMap{{"Major", "10"}, {"Minor", "15"}, {"BugFix", "x"}}}});
    // The file lies under "root" in the medium's folder, at the path where macOS keeps its
    // version.
    medium.writePlist("root/System/Library/CoreServices/SystemVersion.plist",
                      QVariantMap{{"ProductVersion", "11.2"}});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the probe read that file, so the result does not depend on the machine the test runs
    // on. 11.2 is above 10.15.x, hence 2.
    environment.insert("QN_SYSTEM_ROOT", medium.path("root"));
    EXPECT_EQ(probe(bundle(), environment).json.value("installation check").toInt(), 2);
}

TEST_P(ProbeMedium, WritesThePackageInfoForTheLocale)
{
    medium.writeCommon();
    // Both packages are switched on in the medium, so a false in the output comes from the locale:
    // the font is kept for ja_JP and dropped for fr_FR, while the utility stays on for both.
    medium.writeCD({{"InstallPKG", QVariantMap{{"PKG_MontageFont", true}, {"PKG_KVUtility", true}}}});
    const struct
    {
        const char *locale;
        bool montageFont;
    } cases[] = {{"ja_JP", true}, {"fr_FR", false}};
    for (const auto &c : cases) {
        const ProbeRun run = probe(bundle({"--locale", c.locale}));
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        EXPECT_EQ(run.json.value("package info").toObject(),
                  (QJsonObject{{"PKG_MontageFont", c.montageFont}, {"PKG_KVUtility", true}}))
            << c.locale;
    }
}

TEST_P(ProbeMedium, BrokenMediumFilesGiveTheDefaults)
{
    // The steps build on each other, since the medium is not reset between them: in the third,
    // CD.plist is still the broken file of the second. std::function lets lambdas with and without
    // a capture stand in one array.
    const std::function<void()> breakages[] = {
        [] {},   // nothing beyond Info.plist
        [this] {
            medium.writeCommon();
            medium.writeRaw("Setup/CD.plist", "bplist00 broken");
        },
        [this] { medium.writeRaw("Setup/Common.plist", "<plist><dict>"); },
    };
    for (const auto &breakMedium : breakages) {
        breakMedium();
        const ProbeRun run = probe(bundle({"--locale", "en_US", "--system-version", "10.15"}));
        // Unreadable files in Setup are no error: the run succeeds with default values. A missing
        // or broken Info.plist, by contrast, ends with exit code 2, as
        // MissingBundleOrInfoOrBadUsageIsExitTwo checks.
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        const QJsonObject distribution = run.json.value("distribution").toObject();
        EXPECT_EQ(distribution.value("contained models").toArray(), QJsonArray());
        EXPECT_EQ(distribution.value("Interface Type").toInt(), 0);
        EXPECT_EQ(distribution.value("CD Model Type").toString(), QString());
        // With no model to read, the value is 24, the same number that a model without interfaces
        // gets as its combination code.
        EXPECT_EQ(run.json.value("checkIF").toInt(), 24);
        EXPECT_EQ(run.json.value("installation check").toInt(), 0);
        EXPECT_TRUE(run.json.value("installer").toObject().value("package").isNull());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Encodings, ProbeMedium, ::testing::Values(
    PropertyList::Format::Xml,
    PropertyList::Format::Binary),
    [](const auto &info) { return info.param == PropertyList::Format::Xml ? "Xml" : "Binary"; });
// clang-format on

TEST(ProbeErrors, MissingBundleOrInfoOrBadUsageIsExitTwo)
{
    // Three media so that each case has one cause: an Info.plist that cannot be read, one that is
    // missing, and an intact medium for the cases where only the arguments are wrong.
    MediumFixture broken;
    broken.writeRaw("Ondara.app/Info.plist", "not a property list");
    MediumFixture noInfo;
    QFile::remove(noInfo.path("Ondara.app/Info.plist"));
    MediumFixture fine;
    // clang-format off
    const QStringList cases[] = {
        {},
        {fine.path("Missing.app")},
        {noInfo.bundlePath()},
        {broken.bundlePath()},
        {fine.bundlePath(), "--system-version", "ten"},
        {fine.bundlePath(), "--system-version"},
        {fine.bundlePath(), "--locale", "english"},
        {fine.bundlePath(), "--system-id", "Debian 12"},
        {fine.bundlePath(), "--system-id"},
        {fine.bundlePath(), "--verbose"},
        {fine.bundlePath(), fine.bundlePath()},
    };
    // clang-format on
    for (const QStringList &arguments : cases) {
        const ProbeRun run = probe(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        // Exactly one line goes to standard error, so the message has to end with a newline and
        // must not bring a usage text along.
        EXPECT_EQ(run.error.count('\n'), 1) << run.error.constData();
        // Standard output holds no JSON object either, so a caller cannot mistake a failed run for
        // a result.
        EXPECT_TRUE(run.json.isEmpty());
    }
}

TEST(ProbeSample, ReadsTheSampleMedium)
{
    const QString sample = QStringLiteral(QN_SAMPLE_MEDIUM);
    // The sample is read as a Japanese system 12.4 would see it; the registration address and the
    // font package checked below depend on that locale.
    const ProbeRun run = probe({sample + "/Ondara.app", "--locale", "ja_JP", "--system-version", "12.4"});
    ASSERT_EQ(run.exitCode, 0) << run.error.constData();
    const QJsonObject distribution = run.json.value("distribution").toObject();
    EXPECT_EQ(distribution.value("contained models").toArray(),
              (QJsonArray{"Norvale NV-110", "Norvale NV-2450DW", "Norvale ScanLite S40"}));
    QList<int> codes;
    for (const QJsonValue &entry : run.json.value("models").toArray())
        codes.append(entry.toObject().value("interface combination code").toInt());
    // In the order of the contained models and by the table above: 12 is "U", 3 is "UEW" and 9 is
    // "UW".
    EXPECT_EQ(codes, QList<int>({12, 3, 9}));
    EXPECT_EQ(run.json.value("checkIF").toInt(), 0);
    EXPECT_EQ(distribution.value("Interface Type").toInt(), 4);
    EXPECT_EQ(distribution.value("URL Online Registration").toString(),
              QStringLiteral("https://register.norvale.example.invalid/jp/"));
    const QString package = run.json.value("installer").toObject().value("package").toString();
    // The path in the output is not enough: the package has to exist as a file on the sample
    // medium.
    EXPECT_TRUE(QFileInfo(package).isFile()) << package.toStdString();
    EXPECT_EQ(run.json.value("installation check").toInt(), 0);
    EXPECT_EQ(run.json.value("package info").toObject().value("PKG_MontageFont").toBool(), true);
    // These pictures do not appear in the probe's output, so they are looked for directly in the
    // medium's folder.
    for (const char *picture : {"wirelessLan", "wiredLan", "usb", "bluetooth"})
        EXPECT_TRUE(QFileInfo(sample + "/MacResources/Images/" + picture + ".png").isFile()) << picture;
}

TEST(ProbeSample, SupportsTheSuitesDistributions)
{
    // The macro is joined to the path by the compiler, which works only while it expands to a
    // string literal.
    const QString bundle = QStringLiteral(QN_SAMPLE_MEDIUM "/Ondara.app");
    // clang-format off
    const struct
    {
        const char *id;
        const char *version;
        // The versions lie on both sides of each limit. For ubuntu the minor version decides:
        // 24.04 is accepted and 24.10 is already too new. For fedora, 39 and 41 are inside, 38 and
        // 42 just outside.
        int check;
    } cases[] = {
        {"debian", "12", 0}, {"debian", "11", 1}, {"debian", "13", 2},
        {"ubuntu", "24.04", 0}, {"ubuntu", "22.04", 1}, {"ubuntu", "24.10", 2},
        {"fedora", "39", 0}, {"fedora", "41", 0}, {"fedora", "38", 1}, {"fedora", "42", 2},
    };
    // clang-format on
    for (const auto &c : cases) {
        const ProbeRun run = probe({bundle, "--system-id", c.id, "--system-version", c.version});
        ASSERT_EQ(run.exitCode, 0) << run.error.constData();
        EXPECT_EQ(run.json.value("installation check").toInt(), c.check) << c.id << " " << c.version;
    }
}

}   // namespace
