/*
 * Tests the firmware update screen from the click on Update to an installed image or a failure
 * sheet. A local server hands out an image signed by the maker, by someone else or by nobody, and
 * the view downloads it, checks it against the maker's keyring and runs an installer command, with
 * address, keyring and command all supplied by the fixture. The two Next button notifications
 * frame each attempt, so the tests use them, or the appearance of the sheet, to know when it is
 * over. What was installed builds up over the suite and is compared with its state before the
 * click.
 */
#include "FirmUpdateView.h"
#include "FirmwareImages.h"
#include "LocalHttpServer.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "ScreenTexts.h"
#include "Settings.h"
#include "StandardFolders.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TestSupport::ScopedEnv;

// The result owns the text, so constData() on it lasts only to the end of the full expression in
// which it is used.
QByteArray envName(const char *key)
{
    return Settings::environmentName(QString::fromLatin1(key)).toLatin1();
}

// qWait keeps the event loop running, which the download and the screen need to make progress. The
// condition is evaluated many times and once more after the 10 seconds, so it must not change
// anything.
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000)
        QTest::qWait(10);
    return condition();
}

// The screen in a window, against a local server that serves the image the test chooses.
class FirmUpdateViewTest : public ::testing::Test
{
protected:
    // The images, keyring and installer are made once for the suite.
    static void SetUpTestSuite() { images = std::make_unique<FirmwareImages>(); }
    static void TearDownTestSuite() { images.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(images->ready());
        server.on("GET", "/tool/Update.zip", [this](const httplib::Request &, httplib::Response &response) {
            // The lock pairs with serve(), which may replace the image while the server is
            // answering.
            std::lock_guard guard(imageLock);
            response.set_content(image.toStdString(), "application/zip");
        });
        ASSERT_TRUE(server.start());
        // The variables are set before the view is made, so it finds the test's own home, keyring
        // and installer from the start.
        env.push_back(std::make_unique<ScopedEnv>("HOME", home.path()));
        env.push_back(std::make_unique<ScopedEnv>(envName("FirmUpdateSigningKeyring").constData(),
                                                  images->makerKeyring()));
        env.push_back(
            std::make_unique<ScopedEnv>(envName("InstallerCommand").constData(), images->installerCommand()));
        // The names are collected in the order they are posted, so a test can check that disabling
        // came first. The tokens are kept because the centre outlives the test.
        for (const QString &name :
             {FirmUpdateView::notificationNextButtonDisable, FirmUpdateView::notificationNextButtonEnable})
            observers.append(NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const Notification &n) { posted.append(n.name); }));
        // The program's English texts, from the sample bundle where the program lays them.
        ASSERT_TRUE(
            Localization::load(TestSupport::binaryPath(QStringLiteral("media/sample/Ondara.app/Resources")),
                               QStringLiteral("Ondara"), QLocale(QLocale::English)));
        window.resize(600, 360);
        view = new FirmUpdateView(&window);
        view->resize(600, 360);
        view->setDownloadURL(server.url("/tool/Update.zip"));
        window.show();
        // isVisible() is true only when the window around a widget is shown too, so the tests need
        // the window up before they ask.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The observers write to this fixture's list, so they have to be gone before it is
        // destroyed.
        for (auto token : observers)
            NotificationCenter::defaultCenter().removeObserver(token);
        Localization::unload();
    }
    void serve(const QByteArray &bytes)
    {
        std::lock_guard guard(imageLock);
        image = bytes;
    }
    void clickUpdate() { QTest::mouseClick(view->supportButton(), Qt::LeftButton); }
    QString downloaded() const { return StandardFolders::downloads() + "/Update.zip"; }
    // Saves a picture of the widget and expects the texts of what it shows to be readable.
    void saveScreen(QWidget *widget, const char *name, const QWidget *shown)
    {
        EXPECT_EQ(rawScreenTexts(shown), QStringList()) << name;
        const QString path =
            TestSupport::binaryPath(screenFolder + QLatin1String(name) + QStringLiteral(".png"));
        // Saving a picture does not create missing folders.
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
    }
    // Where saveScreen puts its pictures, under the build folder.
    const QString screenFolder = QStringLiteral("tests/setup-assistant-ui/screens/FirmUpdateViewTest/");
    static std::unique_ptr<FirmwareImages> images;
    QTemporaryDir home;
    LocalHttpServer server;
    std::mutex imageLock;
    QByteArray image;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    QList<NotificationCenter::Token> observers;
    QStringList posted;
    // The view is a child of this window and is deleted with it. As the window is declared after
    // the variables and the server, it is destroyed before them.
    QWidget window;
    FirmUpdateView *view = nullptr;
};

std::unique_ptr<FirmwareImages> FirmUpdateViewTest::images;

TEST_F(FirmUpdateViewTest, DownloadsVerifiesInstallsAndCleansUp)
{
    EXPECT_EQ(view->supportButton()->text(), "Update");
    EXPECT_FALSE(view->downloadProgress()->isVisible());
    saveScreen(&window, "FirmUpdateView", view);
    // Earlier tests may have installed something already, so only the difference counts.
    const QByteArray before = images->installed();
    serve(images->image(FirmwareImages::Signature::Maker, "signed tool"));
    QList<QVariantMap> logged;
    QObject::connect(view, &WizardPage::logSent, [&](const QVariantMap &values) { logged.append(values); });

    clickUpdate();
    // These checks follow the click without a wait: the log entry, the notification, the disabled
    // button and the visible bar must all be in place when the click returns.
    EXPECT_EQ(logged, QList<QVariantMap>{QVariantMap({{"Installer.OndaraMac.FirmUpdateButton", "Yes"}})});
    EXPECT_EQ(posted, QStringList{FirmUpdateView::notificationNextButtonDisable});
    EXPECT_FALSE(view->supportButton()->isEnabled());
    EXPECT_TRUE(view->downloadProgress()->isVisible());
    // The second notification is the enabling one, posted when the attempt is over.
    ASSERT_TRUE(waitFor([&] { return posted.size() == 2; }));

    EXPECT_EQ(posted.last(), FirmUpdateView::notificationNextButtonEnable);
    EXPECT_EQ(images->installed(), before + "signed tool\n");
    EXPECT_FALSE(view->failureSheet());
    // After a success the button stays disabled; only a failure makes it available again.
    EXPECT_FALSE(view->supportButton()->isEnabled());
    EXPECT_FALSE(view->downloadProgress()->isVisible());
    EXPECT_TRUE(QFileInfo(downloaded()).isFile());   // the image stays in Downloads
}

TEST_F(FirmUpdateViewTest, AWronglySignedImageShowsTheFailureSheetAndMayBeRetried)
{
    const QByteArray before = images->installed();
    // The view knows only the maker's keyring, so a valid signature by another key has to fail
    // before the installer runs.
    serve(images->image(FirmwareImages::Signature::Other, "other tool"));
    clickUpdate();
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() != nullptr; }));
    saveScreen(view->failureSheet(), "FirmUpdateViewFailure", view->failureSheet());
    EXPECT_EQ(view->failureSheet()->text(), "Firmware Update Failed");
    EXPECT_EQ(
        view->failureSheet()->informativeText(),
        "The firmware could not be downloaded or installed. Check the network connection and try again.");
    EXPECT_EQ(images->installed(), before);
    EXPECT_TRUE(view->supportButton()->isEnabled());
    EXPECT_FALSE(view->downloadProgress()->isVisible());
    // The bar goes back to 0 so that a retry does not begin with the progress of the failed
    // attempt.
    EXPECT_EQ(view->downloadProgress()->value(), 0);
    EXPECT_EQ(posted.last(), FirmUpdateView::notificationNextButtonEnable);
    view->failureSheet()->buttons().first()->click();
    // Without this wait the next one could be satisfied by the old sheet.
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() == nullptr; }));

    // A second Update downloads again; an unsigned image fails the same way.
    serve(images->image(FirmwareImages::Signature::None, "unsigned tool"));
    clickUpdate();
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() != nullptr; }));
    // One request for each click shows that the rejected file in Downloads was not used again.
    EXPECT_EQ(server.requests("GET").size(), 2);
    EXPECT_EQ(images->installed(), before);
    view->failureSheet()->buttons().first()->click();
}

TEST_F(FirmUpdateViewTest, AFailedDownloadShowsTheFailureSheet)
{
    // The server has no handler for this path, so the download itself fails and no signature is
    // looked at.
    view->setDownloadURL(server.url("/tool/missing.zip"));
    clickUpdate();
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() != nullptr; }));
    EXPECT_TRUE(view->supportButton()->isEnabled());
    // Nothing may be left under the target name, or an error answer could pass for an image.
    EXPECT_FALSE(QFileInfo(StandardFolders::downloads() + "/missing.zip").exists());
    view->failureSheet()->buttons().first()->click();
}

}   // namespace
