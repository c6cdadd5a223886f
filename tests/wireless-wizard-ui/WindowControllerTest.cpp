#include "Localization.h"
#include "PagePictures.h"
#include "PageRules.h"
#include "QNWindowController.h"
#include "ScreenTexts.h"
#include "SecretField.h"
#include "TamsinPage.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

// Tamsin's window offscreen with the English table of the program's bundle loaded.
class TamsinWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Localization::load(
            TestSupport::binaryPath(QStringLiteral("media/sample/Tools/Tamsin.app/Resources")),
            QStringLiteral("Tamsin"), QLocale(QLocale::English)));
        QDir().mkpath(pictures());
    }
    void TearDown() override { Localization::unload(); }

    static QString pictures()
    {
        return TestSupport::binaryPath(QStringLiteral("tests/wireless-wizard-ui/pages"));
    }

    std::unique_ptr<QNWindowController> make(const char *kind, bool inst, const QVariantMap &mac = home())
    {
        auto window = std::make_unique<QNWindowController>(
            QNWindowController::Setup{QLatin1String(kind), QStringLiteral("FB_INK"), inst, {}, {}});
        window->setMacWiFiInfo(mac);
        window->setDefaultWindow();
        window->displayWindow();
        window->showWindow();
        return window;
    }

    static QVariantMap home() { return {{"SSID", "Home Network"}, {"KeyMaterial", "correct horse"}}; }

    static void show(QNWindowController &window, int code)
    {
        window.setWindowCode(code);
        window.displayWindow();
        QApplication::processEvents();
    }

    // Saves a picture of what is on the screen and fails on a raw key or an empty text in it.
    static void check(QWidget *shown, const QString &name)
    {
        shown->adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(shown->grab().save(pictures() + QLatin1Char('/') + name + QStringLiteral(".png")));
        EXPECT_EQ(rawScreenTexts(shown), QStringList()) << name.toStdString();
    }
};

TEST_F(TamsinWindow, ShowsEveryPageWithItsTextsButtonsAndPictures)
{
    for (const bool inst : {false, true}) {
        auto window = make("TP", inst);
        for (int code = WinSW_USB; code <= WinWA5100; ++code) {
            show(*window, code);
            ASSERT_EQ(window->currentPage()->windowCode(), code);
            EXPECT_FALSE(window->titleLabel()->text().isEmpty()) << code;
            check(window->window(), getWindowName(code) + (inst ? QStringLiteral("-installer") : QString()));
        }
    }
}

TEST_F(TamsinWindow, ShowsEveryPageInGermanToo)
{
    ASSERT_TRUE(
        Localization::load(TestSupport::binaryPath(QStringLiteral("media/sample/Tools/Tamsin.app/Resources")),
                           QStringLiteral("Tamsin"), QLocale(QLocale::German)));
    auto window = make("Cusor", true);
    for (int code = WinSW_USB; code <= WinWA5100; ++code) {
        show(*window, code);
        check(window->window(), getWindowName(code) + QStringLiteral("-de"));
    }
    EXPECT_EQ(window->button(PageNext)->text(), QStringLiteral("Weiter"));
}

TEST_F(TamsinWindow, ShowsTheSheetsAndWindowsBesideThePagesInEnglish)
{
    auto window = make("TP", true);
    window->infoButton();
    ASSERT_NE(window->infoWindow(), nullptr);
    check(window->infoWindow(), QStringLiteral("WA310"));
    window->infoWindow()->close();

    window->displayCancelWindow();
    ASSERT_NE(window->cancelWindow(), nullptr);
    check(window->cancelWindow(), QStringLiteral("WA4001"));
    window->cancelWindow()->close();

    for (const int type : {0, 1}) {
        window->showProgressBar(type);
        ASSERT_NE(window->progressSheet(), nullptr);
        check(window->progressSheet(), type == 0 ? QStringLiteral("WA500") : QStringLiteral("WA501"));
        window->hideProgressBar();
    }
}

TEST_F(TamsinWindow, DrawsTheUsbPicturesOfEveryModelKind)
{
    for (const char *suffix : {"InkJet", "TVR", "PRT", "PRTSInk", "KQL", "LabelPRT"})
        for (const char *prefix : {"USBConnect_", "USBDisconnect_"}) {
            const QString name = QLatin1String(prefix) + QLatin1String(suffix);
            const QPixmap picture = pagePicture(name);
            ASSERT_FALSE(picture.isNull()) << name.toStdString();
            EXPECT_TRUE(picture.save(pictures() + QLatin1Char('/') + name + QStringLiteral(".png")));
        }
    EXPECT_TRUE(pagePicture(QStringLiteral("USBConnect")).isNull());
}

TEST_F(TamsinWindow, EnablesNextOnSW_USBOnlyOnceARowIsChosen)
{
    auto window = make("TP", false, {});
    ASSERT_EQ(window->windowCode(), WinSW_USB);
    QPushButton *next = window->button(PageNext);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(window->button(PageBack)->isHidden()) << "the first page, not started from the installer";
    window->currentPage()->choice()->button(1)->click();
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(window->selectedRow(WinSW_USB), 1);
}

TEST_F(TamsinWindow, LetsFinishFollowTheConfirmBoxOnIN1_LCD)
{
    auto window = make("TP", false);
    show(*window, WinIN1_LCD);
    QPushButton *finish = window->button(PageFinish);
    EXPECT_TRUE(window->button(PageNext)->isHidden());
    EXPECT_FALSE(finish->isHidden());
    EXPECT_FALSE(finish->isEnabled());
    QCheckBox *confirm = window->currentPage()->confirmBox();
    confirm->click();
    EXPECT_TRUE(finish->isEnabled());
    confirm->click();
    EXPECT_FALSE(finish->isEnabled());

    // Coming back to the page starts with the box unchecked.
    confirm->click();
    show(*window, WinIN3);
    show(*window, WinIN1_LCD);
    EXPECT_FALSE(confirm->isChecked());
    EXPECT_FALSE(finish->isEnabled());
}

TEST_F(TamsinWindow, MasksTheNetworkKeyUntilAskedAndKeepsItWhenToggled)
{
    auto window = make("TP", false);
    show(*window, WinCP_LCD_TP_NetInfo);
    TamsinPage *page = window->currentPage();
    ASSERT_TRUE(page->wifiInfoView()->isVisibleTo(window->window()));
    SecretField *key = page->networkKey();
    EXPECT_EQ(key->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key->text(), QStringLiteral("correct horse"));
    EXPECT_EQ(key->showCheckBox()->text(), QStringLiteral("Show characters"));
    key->showCheckBox()->click();
    EXPECT_EQ(key->lineEdit()->echoMode(), QLineEdit::Normal);
    key->showCheckBox()->click();
    EXPECT_EQ(key->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key->text(), QStringLiteral("correct horse"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("mWinCP_NetInfo_SSID"))->text(),
              QStringLiteral("Home Network"));

    // Shown again, the key is masked again.
    key->showCheckBox()->click();
    show(*window, WinIN1_LCD);
    show(*window, WinCP_LCD_TP_NetInfo);
    EXPECT_EQ(key->lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(TamsinWindow, HidesTheNetworkViewWithoutTheComputersNetwork)
{
    auto window = make("Cusor", false, {});
    show(*window, WinCP_LCD_NetInfo);
    EXPECT_FALSE(window->currentPage()->wifiInfoView()->isVisibleTo(window->window()));
}

TEST_F(TamsinWindow, FillsTheSubmittingBarOnTheTimerAndStopsAt100)
{
    auto window = make("TP", true);
    window->showProgressBar(0);
    EXPECT_TRUE(window->isSubmittingTimerActive());
    EXPECT_EQ(window->submittingProgress(), 1.0) << "the timer fires once at once";
    for (int tick = 0; tick < 150; ++tick)
        window->incrementSubmittingProgressBarSelector();
    EXPECT_EQ(window->submittingProgress(), 100.0);
    EXPECT_EQ(window->progressSheet()->percent(), 100);
    EXPECT_FALSE(window->isSubmittingTimerActive());
    window->hideProgressBar();
    EXPECT_EQ(window->progressSheet(), nullptr);
}

TEST_F(TamsinWindow, TakesTheRunsResultsFromItsThreadOnTheMainThread)
{
    auto window = make("TP", true);
    window->showProgressBar(1);
    QSignalSpy next(window.get(), &QNWindowController::pushNextButton);
    std::thread run([&] { window->connectionCheckByOnlyUsePCConnectMachineEnd(true); });
    run.join();
    EXPECT_EQ(next.count(), 0) << "nothing changes on the run's thread";
    ASSERT_TRUE(next.wait(2000));
    EXPECT_EQ(window->sequence().isConnectStatus(), StatusSuccess);
    EXPECT_EQ(window->progressSheet(), nullptr);

    std::thread written([&] { window->connectionCheckByPanelModeWifiSettingsEnd(false); });
    written.join();
    ASSERT_TRUE(next.wait(2000));
    EXPECT_EQ(window->sequence().isSettingStatus(), StatusFailure);
}
