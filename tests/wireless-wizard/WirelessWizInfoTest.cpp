#include "CurrentLocale.h"
#include "PropertyList.h"
#include "QNWirelessWizInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The wizard's start-up reading against a small medium: <medium>/MacResources/Tamsin.app with its
// pathInfo resource and translation tables, and the medium's description and model information
// under <medium>/Setup.
namespace {

QVariantMap wirelessModel(bool wireless, bool usb = true, bool wired = false, const char *type = "PRT")
{
    return {{"Interfaces", QVariantMap{{"USB", usb}, {"WiredLAN", wired}, {"WirelessLAN", wireless}}},
            {"Type", QString::fromLatin1(type)}};
}

class WirelessWizInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(medium.path()).mkpath(QStringLiteral("MacResources/Tamsin.app/Resources")));
        ASSERT_TRUE(QDir(medium.path()).mkpath(QStringLiteral("Setup")));
        CurrentLocale::set(QLocale(QLocale::English, QLocale::UnitedStates));
        writeLocalizations({"en", "de"});
        writePathInfo(pathInfo());
        writeCD(threeModels(), QVariantMap{{"WirelessBox", true}, {"WiFiButton", "TP"}});
        writeModels({{"Norvale NV-100", wirelessModel(true, true, true, "FB_INK")},
                     {"Norvale NV-200", wirelessModel(true)},
                     {"Norvale NV-300", wirelessModel(true)},
                     {"Norvale NV-10", wirelessModel(false)}});
    }
    void TearDown() override { CurrentLocale::reset(); }

    static QVariantMap threeModels()
    {
        return {{"Norvale NV-100", true},
                {"Norvale NV-10", true},
                {"Norvale NV-200", true},
                {"Norvale NV-300", true}};
    }
    static QVariantMap pathInfo()
    {
        return {{"USBToolPath", "Zavi.app/Zavi"},
                {"APCheckerPath", "apchecker"},
                {"HelpFolderPath", "help"},
                {"WiFiInfoPath", "/tmp/wifi-info/WiFiInfo.plist"},
                {"ModelInfoPath", "Setup/ModelInfo.plist"},
                {"CDInfoPath", "Setup/CDInfo.plist"},
                {"MacLangNameToWinLangFolder", QVariantMap{{"en", "English"}, {"de", "German"}}}};
    }
    QString bundlePath() const { return medium.filePath(QStringLiteral("MacResources/Tamsin.app")); }
    QString resources() const { return bundlePath() + QStringLiteral("/Resources/"); }
    void writeLocalizations(const QStringList &languages) const
    {
        for (const QString &file : QDir(resources()).entryList({QStringLiteral("*.qm")}))
            QFile::remove(resources() + file);
        for (const QString &language : languages) {
            QFile table(resources() + QStringLiteral("Tamsin_%1.qm").arg(language));
            ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        }
    }
    void writePathInfo(const QVariantMap &paths) const
    {
        ASSERT_TRUE(PropertyList::writeFile(resources() + QStringLiteral("pathInfo.plist"), paths));
    }
    void writeCD(const QVariantMap &contained, const QVariantMap &type) const
    {
        QVariantMap cd{{"ContainedModel", contained}};
        if (!type.isEmpty())
            cd.insert(QStringLiteral("Type"), type);
        ASSERT_TRUE(PropertyList::writeFile(medium.filePath(QStringLiteral("Setup/CDInfo.plist")), cd));
    }
    void writeModels(const QVariantMap &models) const
    {
        ASSERT_TRUE(PropertyList::writeFile(medium.filePath(QStringLiteral("Setup/ModelInfo.plist")),
                                            QVariantMap{{"Model", models}}));
    }
    std::unique_ptr<QNWirelessWizInfo> create(const QStringList &arguments = {QStringLiteral("Tamsin")}) const
    {
        return QNWirelessWizInfo::create(arguments, Bundle(bundlePath()));
    }

    QTemporaryDir medium;
};

TEST_F(WirelessWizInfoTest, ReadsPathsModelsAndTheFirstWirelessModelsInterfaces)
{
    const auto info = create();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->usbToolPath(), resources() + QStringLiteral("Zavi.app/Zavi"));
    EXPECT_EQ(info->apCheckerPath(), resources() + QStringLiteral("apchecker"));
    EXPECT_EQ(info->mHelpFolderPath(), resources() + QStringLiteral("help"));
    EXPECT_EQ(info->wifiInfoPath(), QStringLiteral("/tmp/wifi-info/WiFiInfo.plist"));
    EXPECT_EQ(info->tmpWiFiInfoPath(), QStringLiteral("/tmp/wifi-info/WiFiInfo.plist.tmp"));
    EXPECT_EQ(info->modelInfoPath(), medium.filePath(QStringLiteral("Setup/ModelInfo.plist")));
    EXPECT_EQ(info->cdInfoPath(), medium.filePath(QStringLiteral("Setup/CDInfo.plist")));
    EXPECT_EQ(info->resourceLangFolderName(), QStringLiteral("English"));
    EXPECT_EQ(info->modelNames(), QStringList({"Norvale NV-100", "Norvale NV-200", "Norvale NV-300"}));
    EXPECT_EQ(info->modelType(), QStringLiteral("FB_INK"));
    EXPECT_TRUE(info->haveUSB());
    EXPECT_TRUE(info->haveWiredLAN());
    EXPECT_TRUE(info->haveWirelessLAN());
    EXPECT_TRUE(info->haveWirelessBox());
    EXPECT_EQ(info->mWiFiButtonType(), QStringLiteral("TP"));
    EXPECT_FALSE(info->startFromInstaller());
    EXPECT_FALSE(info->debugNoLanuchZAVI());
}

struct ArgumentCase
{
    const char *name;
    QStringList arguments;
    bool installer;
    bool noZavi;
    bool windowMessage;
    bool networkPassword;
    QStringList models;
};

void PrintTo(const ArgumentCase &c, std::ostream *out)
{
    *out << c.name;
}

class WirelessWizArguments : public WirelessWizInfoTest, public ::testing::WithParamInterface<ArgumentCase>
{};

TEST_P(WirelessWizArguments, SetTheirSwitchesOnlyAsWholeArgumentsAndTheModelByPrefix)
{
    const ArgumentCase &c = GetParam();
    const auto info = create(QStringList{QStringLiteral("Tamsin")} + c.arguments);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->startFromInstaller(), c.installer);
    EXPECT_EQ(info->debugNoLanuchZAVI(), c.noZavi);
    EXPECT_EQ(info->debugWindowMessage(), c.windowMessage);
    EXPECT_EQ(info->debugNetworkPassword(), c.networkPassword);
    EXPECT_EQ(info->modelNames(), c.models);
}

const QStringList mediumModels{"Norvale NV-100", "Norvale NV-200", "Norvale NV-300"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Switches, WirelessWizArguments, ::testing::Values(
    ArgumentCase{"none", {}, false, false, false, false, mediumModels},
    ArgumentCase{"installer_last", {"-x", "-installer"}, true, false, false, false, mediumModels},
    ArgumentCase{"installer_first", {"-installer", "-debugNoZAVI"}, true, true, false, false, mediumModels},
    ArgumentCase{"installer_prefix_only", {"-installerX", "x-installer", "-install"}, false, false, false, false, mediumModels},
    ArgumentCase{"debug_switches", {"-debugWindowMessage", "-debugNetworkPassword"}, false, false, true, true, mediumModels},
    ArgumentCase{"debug_prefix_only", {"-debugNoZAVIx", "-debugWindowMessages"}, false, false, false, false, mediumModels},
    ArgumentCase{"usb_model", {"-debugUSBModel=Norvale NV-9 \"x\""}, false, false, false, false, {"Norvale NV-9 \"x\""}},
    ArgumentCase{"first_usb_model_wins", {"-debugUSBModel=A", "-debugUSBModel=B"}, false, false, false, false, {"A"}},
    ArgumentCase{"usb_model_empty", {"-debugUSBModel="}, false, false, false, false, {""}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(WirelessWizInfoTest, FailsWithoutWiFiButtonEvenWithWirelessModels)
{
    writeCD(threeModels(), QVariantMap{{"WirelessBox", true}});
    EXPECT_FALSE(create());
    writeCD(threeModels(), QVariantMap());
    EXPECT_FALSE(create());
}

TEST_F(WirelessWizInfoTest, FailsWhenNoContainedModelHasAWirelessLAN)
{
    writeCD({{"Norvale NV-10", true}, {"Norvale NV-404", true}}, QVariantMap{{"WiFiButton", "LED"}});
    EXPECT_FALSE(create());
    writeCD({{"Norvale NV-200", true}}, QVariantMap{{"WiFiButton", "LED"}});
    const auto info = create();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modelNames(), QStringList{"Norvale NV-200"});
    EXPECT_FALSE(info->haveWirelessBox());
    EXPECT_FALSE(info->haveWiredLAN());
}

TEST_F(WirelessWizInfoTest, FailsWhenTheFirstWirelessModelHasNoType)
{
    QVariantMap untyped = wirelessModel(true);
    untyped.remove(QStringLiteral("Type"));
    writeModels({{"Norvale NV-100", untyped}, {"Norvale NV-200", wirelessModel(true)}});
    EXPECT_FALSE(create());
}

TEST_F(WirelessWizInfoTest, FailsForEveryMissingPathEntry)
{
    for (const QString &key : pathInfo().keys()) {
        QVariantMap paths = pathInfo();
        paths.remove(key);
        writePathInfo(paths);
        EXPECT_FALSE(create()) << key.toStdString();
    }
    QFile::remove(resources() + QStringLiteral("pathInfo.plist"));
    EXPECT_FALSE(create());
}

struct LanguageCase
{
    const char *name;
    QStringList localizations;
    QLocale::Language user;
    QVariantMap map;
    std::optional<QString> folder;
};

void PrintTo(const LanguageCase &c, std::ostream *out)
{
    *out << c.name;
}

class WirelessWizLanguage : public WirelessWizInfoTest, public ::testing::WithParamInterface<LanguageCase>
{};

TEST_P(WirelessWizLanguage, TakesTheMostPreferredLocalizationTheMapHas)
{
    const LanguageCase &c = GetParam();
    writeLocalizations(c.localizations);
    CurrentLocale::set(QLocale(c.user));
    QVariantMap paths = pathInfo();
    paths.insert(QStringLiteral("MacLangNameToWinLangFolder"), c.map);
    writePathInfo(paths);
    const auto info = create();
    ASSERT_EQ(bool(info), bool(c.folder));
    if (info) {
        EXPECT_EQ(info->resourceLangFolderName(), *c.folder);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, WirelessWizLanguage, ::testing::Values(
    LanguageCase{"preferred_missing_from_map", {"en", "ja"}, QLocale::Japanese, {{"en", "ENG"}}, QStringLiteral("ENG")},
    LanguageCase{"preferred_in_map", {"en", "ja"}, QLocale::Japanese, {{"en", "ENG"}, {"ja", "JPN"}}, QStringLiteral("JPN")},
    LanguageCase{"user_language_not_offered", {"de", "en"}, QLocale::French, {{"de", "GER"}, {"en", "ENG"}}, QStringLiteral("ENG")},
    LanguageCase{"map_has_none", {"en", "ja"}, QLocale::English, {{"fr", "FRA"}}, std::nullopt},
    LanguageCase{"map_value_not_text", {"en"}, QLocale::English, {{"en", 7}}, std::nullopt},
    LanguageCase{"no_localizations", {}, QLocale::English, {{"en", "ENG"}}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(WirelessWizInfoTest, DecidesNoLanguageBeforeTheUSBToolIsKnown)
{
    const auto info = create();
    ASSERT_TRUE(info);
    const QVariantMap map{{"en", "English"}};
    EXPECT_EQ(info->decideLanguage(map), QStringLiteral("English"));
    info->setUSBToolPath(QString());
    EXPECT_EQ(info->decideLanguage(map), std::nullopt);
}

}   // namespace
