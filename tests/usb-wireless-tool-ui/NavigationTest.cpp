// The window's history: Next, Back and its result code 3, the return from the IP settings, the
// jumps, Cancel, and the help pages.
#include "Bundle.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "ZAVI301Subview.h"
#include "ZAVIWindow.h"
#include "ZAVIWindowController.h"
#include "ZaviFixture.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QUrl>

namespace {

class Navigation : public ZaviTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the window exists and torn down after it is gone.
        ZaviTest::SetUp();
        controller = std::make_unique<ZAVIWindowController>(true);
        window = &controller->window();
        // The network list neither scans nor reads the computer's network here.
        window->settingInfo().setIsRefresh(false);
        window->settingInfo().setIsCheckFile(false);
        // Each pair is a screen's code and the code its Next leads to.
        for (const auto &[code, next] : std::vector<std::pair<QString, QString>>{{"ZAVI202", "ZAVI403"},
                                                                                 {"ZAVI302", "ZAVI401"},
                                                                                 {"ZAVI306", "ZAVI303"},
                                                                                 {"ZAVI303", "ZAVI401"},
                                                                                 {"ZAVI401", "ZAVI403"},
                                                                                 {"ZAVI402", "ZAVI401"},
                                                                                 {"ZAVI403", "ZAVI301"}})
            window->registerSubview(new StandInScreen(code, next));
        // Listens before the window is shown, so no result code can be missed.
        finished = std::make_unique<QSignalSpy>(window, &ZAVIWindow::finished);
        window->show();
    }
    void TearDown() override
    {
        // The spy goes before the controller, because it watches a window that the controller
        // gives out.
        finished.reset();
        controller.reset();
        ZaviTest::TearDown();
    }
    // Opens the screens directly in the given order, without asking any of them where its Next
    // leads.
    void show(std::initializer_list<const char *> codes)
    {
        for (const char *code : codes)
            window->decorateWindowWithWinCode(QString::fromLatin1(code));
    }
    // Returns the code of every finished signal so far. Tests compare the whole list, so a program
    // end reported twice fails too.
    QList<int> results() const
    {
        QList<int> list;
        for (const QList<QVariant> &call : *finished)
            list.append(call.at(0).toInt());
        return list;
    }

    std::unique_ptr<ZAVIWindowController> controller;
    // Borrowed from the controller; not to be used after the controller is reset.
    ZAVIWindow *window = nullptr;
    std::unique_ptr<QSignalSpy> finished;
};

struct BackCase
{
    // Screens opened in this order; Back is then pressed on the last one.
    std::vector<const char *> visited;
    QString afterBack;   // empty: the program ends with result code 3
};

// Prints the path, as the cases have no name of their own.
void PrintTo(const BackCase &c, std::ostream *os)
{
    for (const char *code : c.visited)
        *os << code << ' ';
}

class BackRule : public Navigation, public ::testing::WithParamInterface<BackCase>
{};

// On ZAVI301 the screen before it decides. After ZAVI101 or ZAVI303, Back returns there; with
// nothing before it, or after ZAVI202 or ZAVI403, the program ends with 3, even if ZAVI101 stands
// further back.
TEST_P(BackRule, ReturnsToThePreviousScreenOrEndsWithThree)
{
    const BackCase &c = GetParam();
    for (const char *code : c.visited)
        window->decorateWindowWithWinCode(QString::fromLatin1(code));
    // Copied before Back, since both branches compare the history with it.
    const QStringList before = window->winCodeHistory();
    window->decoratePreWindow();
    if (c.afterBack.isEmpty()) {
        EXPECT_EQ(results(), QList<int>{3});
        // Ending the program leaves the history as it was.
        EXPECT_EQ(window->winCodeHistory(), before);
    } else {
        EXPECT_EQ(results(), QList<int>());
        EXPECT_EQ(window->nowCode(), c.afterBack);
        // An ordinary Back removes exactly the last entry.
        EXPECT_EQ(window->winCodeHistory(), before.mid(0, before.size() - 1));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(History, BackRule, ::testing::Values(
    BackCase{{"ZAVI301"}, ""},                                  // the first screen: back to the starting program
    BackCase{{"ZAVI101", "ZAVI301"}, "ZAVI101"},
    BackCase{{"ZAVI301", "ZAVI202", "ZAVI301"}, ""},
    BackCase{{"ZAVI101", "ZAVI301", "ZAVI202", "ZAVI301"}, ""},
    BackCase{{"ZAVI301", "ZAVI302", "ZAVI401", "ZAVI403", "ZAVI301"}, ""},
    BackCase{{"ZAVI301", "ZAVI306", "ZAVI303", "ZAVI301"}, "ZAVI303"},
    BackCase{{"ZAVI301", "ZAVI302"}, "ZAVI301"},
    BackCase{{"ZAVI101", "ZAVI301", "ZAVI302", "ZAVI401"}, "ZAVI302"}));
// clang-format on

TEST_F(Navigation, ReturnFromTheIPSettingsLeavesOneConfirmationInTheHistory)
{
    // Plain appending would end in ZAVI401, ZAVI402, ZAVI401. Instead ZAVI402 and the second
    // ZAVI401 are dropped, so that Back from the confirmation leads to ZAVI302 and not into the IP
    // settings again.
    show({"ZAVI101", "ZAVI301", "ZAVI302", "ZAVI401", "ZAVI402"});
    window->decorateNextWindow();   // ZAVI402 goes on to ZAVI401
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI401"));
    EXPECT_EQ(window->winCodeHistory(), (QStringList{"ZAVI101", "ZAVI301", "ZAVI302", "ZAVI401"}));
    window->decoratePreWindow();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI302"));
}

TEST_F(Navigation, BackShowsTheEarlierScreenWithoutEnteringItAgain)
{
    show({"ZAVI101", "ZAVI301", "ZAVI302"});
    // The cast holds because SetUp registered a StandInScreen under this code.
    auto *key = static_cast<StandInScreen *>(window->subview("ZAVI302"));
    window->decorateNextWindow();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI401"));
    window->decoratePreWindow();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI302"));
    // Still the one entry from show(): coming back must not run the screen's entry again, which
    // could reset what the user typed.
    EXPECT_EQ(key->entries, 1);
    EXPECT_EQ(window->mMainWindowTitle->text(), QStringLiteral("ZAVI302"));
    // The same widget object is on display, not a new one for the same code.
    EXPECT_EQ(window->mMainWindowView->currentWidget(), key);
}

TEST_F(Navigation, WelcomeScreenHidesBackAndTheListShowsItsButtons)
{
    show({"ZAVI101"});
    EXPECT_FALSE(window->mMainWindowBackButton->isVisible());
    EXPECT_EQ(window->mMainWindowNextButton->text(), QStringLiteral("Next"));
    window->decorateNextWindow();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI301"));
    // isVisible() is true only if all parents are visible too, which is why SetUp shows the
    // window.
    EXPECT_TRUE(window->mMainWindowBackButton->isVisible());
    EXPECT_TRUE(window->mMainWindowHelpButton->isVisible());
    EXPECT_FALSE(window->mMainWindowNextButton->isEnabled());   // nothing listed yet
    EXPECT_EQ(window->mMainWindowTitle->text(), QStringLiteral("Choose a Wireless Network"));
    saveScreen(window, QStringLiteral("ZAVI301-empty"));
}

TEST_F(Navigation, NextStaysOnAScreenThatIsNotReadyOrLeadsNowhere)
{
    show({"ZAVI101", "ZAVI301"});
    window->decorateNextWindow();   // the list has no network to choose
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI301"));
    // Takes the place of the ZAVI302 from SetUp, whose Next would lead to ZAVI401. No screen is
    // registered here under ZAVI999.
    auto *unknown = new StandInScreen(QStringLiteral("ZAVI302"), QStringLiteral("ZAVI999"));
    window->registerSubview(unknown);
    show({"ZAVI302"});
    window->decorateNextWindow();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI302"));
}

TEST_F(Navigation, AdvancedJumpsToTheNameEntryOneTurnLater)
{
    show({"ZAVI101", "ZAVI301"});
    // Both values are set beforehand so that the checks at the end can see the jump clear them.
    window->settingInfo().userSettings().setSsid(QStringLiteral("Home"));
    window->settingInfo().setIsFrom202(true);
    auto *list = static_cast<ZAVI301Subview *>(window->subview("ZAVI301"));
    list->advanceButton()->click();
    // The click only queues the jump, so the list is still current here; the change comes when
    // waitFor lets events run.
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI301"));
    ASSERT_TRUE(waitFor([&] { return window->nowCode() == QStringLiteral("ZAVI306"); }));
    EXPECT_EQ(window->winCodeHistory(), (QStringList{"ZAVI101", "ZAVI301", "ZAVI306"}));
    EXPECT_EQ(window->settingInfo().userSettings().ssid(), QString());
    EXPECT_FALSE(window->settingInfo().isFrom202());
}

TEST_F(Navigation, CancelThenExitEndsWithTwo)
{
    show({"ZAVI101", "ZAVI301", "ZAVI302"});
    // Has to be arranged before the click on Cancel, because that click returns only when the
    // dialog has been answered.
    clickInNextDialog("cancel", "Exit");
    window->mMainWindowCancelButton->click();
    // 2 stands for an exit by Cancel, against 3 for Back out of the first screen and 0 for closing
    // the window.
    EXPECT_EQ(results(), QList<int>{2});
}

TEST_F(Navigation, CancelThenResumeStaysWhereTheUserWas)
{
    show({"ZAVI101", "ZAVI301", "ZAVI302"});
    clickInNextDialog("cancel", "Resume");
    window->mMainWindowCancelButton->click();
    EXPECT_EQ(results(), QList<int>());
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI302"));
    // Without this the test would also pass if Cancel did nothing at all.
    EXPECT_EQ(answeredDialogs.size(), 1);
}

TEST_F(Navigation, ClosingTheWindowEndsWithZeroUnlessAJobRuns)
{
    show({"ZAVI101"});
    // While a job runs the close is refused and no result is reported; the same call succeeds once
    // the flag is off.
    window->setJobRunning(true);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(results(), QList<int>());
    window->setJobRunning(false);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(results(), QList<int>{0});
}

TEST_F(Navigation, GermanTableGivesEveryTextOfTheWindowAndTheCancelDialog)
{
    ASSERT_TRUE(
        Localization::load(Bundle::main().resourcePath(), QStringLiteral("Zavi"), QLocale(QLocale::German)));
    // A second window, made after the German table is loaded, since the fixture's window was built
    // before that.
    ZAVIWindowController german(true);
    ZAVIWindow &w = german.window();
    // These settings belong to the new window, so the switches from SetUp have to be repeated.
    w.settingInfo().setIsRefresh(false);
    w.settingInfo().setIsCheckFile(false);
    w.decorateWindowWithWinCode(QStringLiteral("ZAVI101"));
    w.decorateNextWindow();
    EXPECT_EQ(w.mMainWindowTitle->text(), QString::fromUtf8("Drahtloses Netzwerk w\xc3\xa4hlen"));
    // The literal is cut because the c of "ck" is a hex digit and would be read into the escape
    // \xbc.
    EXPECT_EQ(w.mMainWindowBackButton->text(), QString::fromUtf8("Zur\xc3\xbc"
                                                                 "ck"));
    saveScreen(&w, QStringLiteral("ZAVI301-de"));
    clickInNextDialog("cancel-de", "Fortsetzen");
    w.mMainWindowCancelButton->click();
    EXPECT_EQ(answeredDialogs.size(), 1);
}

// Records the pages the desktop is asked to open.
class PageRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler calls this by the name "open" through Qt's meta-object system, which needs
    // Q_OBJECT and the .moc file included at the end.
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(Navigation, HelpOpensTheScreensPageInTheUsersLanguage)
{
    PageRecorder pages;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &pages, "open");
    show({"ZAVI101", "ZAVI301"});
    window->mMainWindowHelpButton->click();
    // The locale changes between the two clicks while the window stays, so the folder must be
    // picked at each click: first eng, then ger.
    CurrentLocale::set(QLocale(QLocale::German, QLocale::Germany));
    static_cast<ZAVI301Subview *>(window->subview("ZAVI301"))->helpLink()->click();
    // Taken off before the ASSERT, which may leave the test early, and before the recorder is
    // destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QString help = Bundle::main().resourcePath() + QStringLiteral("/HelpFile.bundle/Resources");
    ASSERT_EQ(pages.opened.size(), 2);
    EXPECT_EQ(pages.opened[0].toLocalFile(), help + QStringLiteral("/eng/help_available_networks.html"));
    EXPECT_EQ(pages.opened[1].toLocalFile(), help + QStringLiteral("/ger/help_howto_ssid.html"));
}

TEST_F(Navigation, EveryHelpPageIsInEveryFolder)
{
    const QString help = Bundle::main().resourcePath() + QStringLiteral("/HelpFile.bundle/Resources/");
    for (const char *folder : {"eng", "en", "ger"})
        for (const char *page :
             {"help_available_networks", "help_howto_ssid", "help_network_name", "help_network_key",
              "help_authentication", "help_certificate", "help_leap_authentication",
              "help_settings_confirmation", "help_ip_configuration"}) {
            const QString path =
                help + QString::fromLatin1(folder) + "/" + QString::fromLatin1(page) + ".html";
            // The size of a missing file is 0, so this one check catches both absent and nearly
            // empty pages.
            EXPECT_GT(QFileInfo(path).size(), 200) << path.toStdString();
        }
}

struct LanguageCase
{
    QLocale locale;
    // The languages that have a text table. The help follows these and not the locale alone:
    // French with only "en" and "de" gives eng, with "fr" in the list it gives fre.
    QStringList localizations;
    QString folder;
};

void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.locale.name().toStdString() << ' ' << c.localizations.join(',').toStdString();
}

class HelpLanguage : public ::testing::TestWithParam<LanguageCase>
{};

// "en" is the fallback for a table without a help folder and for an empty list, while English
// texts lead to eng.
TEST_P(HelpLanguage, FollowsTheLocalizationInUse)
{
    const LanguageCase &c = GetParam();
    EXPECT_EQ(ZAVIWindow::getLanguage(c.locale, c.localizations), c.folder) << c.locale.name().toStdString();
}

// Holds regional and script variants side by side, so that Portuguese splits into ptb and por and
// Chinese into chn and cht.
const QStringList kMany = {"da", "de", "en", "es",    "fi", "fr", "it",      "ja",      "ko",
                           "nb", "nl", "pt", "pt_PT", "ru", "sv", "zh_Hans", "zh_Hant", "pl"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Folders, HelpLanguage, ::testing::Values(
    LanguageCase{QLocale(QLocale::German, QLocale::Austria), {"en", "de"}, "ger"},
    LanguageCase{QLocale(QLocale::English, QLocale::UnitedKingdom), {"en", "de"}, "eng"},
    LanguageCase{QLocale(QLocale::French, QLocale::France), {"en", "de"}, "eng"},   // no French texts: English
    LanguageCase{QLocale(QLocale::French, QLocale::France), kMany, "fre"},
    LanguageCase{QLocale(QLocale::Portuguese, QLocale::Brazil), kMany, "ptb"},
    LanguageCase{QLocale(QLocale::Portuguese, QLocale::Portugal), kMany, "por"},
    LanguageCase{QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China), kMany, "chn"},
    LanguageCase{QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), kMany, "cht"},
    LanguageCase{QLocale(QLocale::NorwegianBokmal, QLocale::Norway), kMany, "nor"},
    LanguageCase{QLocale(QLocale::Polish, QLocale::Poland), kMany, "en"},   // a table without a help folder
    LanguageCase{QLocale(QLocale::Polish, QLocale::Poland), {}, "en"}));
// clang-format on

}   // namespace

#include "NavigationTest.moc"
