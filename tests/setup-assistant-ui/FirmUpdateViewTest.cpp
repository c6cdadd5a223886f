/*
 * Drives the firmware update screen from offer to installed tool, and through its failures,
 * against a local HTTP server and an installer command supplied by the test images. The fixture
 * points the home folder, the signing keyring and the installer at test values before it creates
 * the view, then records the Next button notifications the view posts. A test chooses the image
 * with serve(), presses Update and waits for a notification or the failure sheet. It then compares
 * the installer's record with the one taken beforehand, because that record is shared by the tests
 * of a suite.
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

// Shows texts as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using TestSupport::ScopedEnv;

QByteArray envName(const char *key)
{
    return Settings::environmentName(QString::fromLatin1(key)).toLatin1();
}

// Runs the event loop in steps of 10 ms for up to 10 seconds, so downloads and sheets can make
// progress meanwhile. The condition is asked once more at the end, so one that comes true during
// the last step still counts.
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
    // GoogleTest calls this once per suite, and the parameterized class below is a suite of its
    // own, so it gets a fresh set of images.
    static void SetUpTestSuite() { images = std::make_unique<FirmwareImages>(); }
    static void TearDownTestSuite() { images.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(images->ready());
        // The image is read when the request arrives, not when the handler is registered, so a
        // test may choose it after the server has started. The lock is needed because the server
        // answers on another thread than the test's.
        server.on("GET", "/tool/Update.zip", [this](const httplib::Request &, httplib::Response &response) {
            std::lock_guard guard(imageLock);
            response.set_content(image.toStdString(), "application/zip");
        });
        server.on("GET", "/tool/missing.zip",
                  [](const httplib::Request &, httplib::Response &response) { response.status = 404; });
        ASSERT_TRUE(server.start());
        env.push_back(std::make_unique<ScopedEnv>("HOME", home.path()));
        // The view is to accept signatures made with the maker's key only, so this keyring decides
        // which of the images get as far as the installer.
        env.push_back(std::make_unique<ScopedEnv>(envName("FirmUpdateSigningKeyring").constData(),
                                                  images->makerKeyring()));
        env.push_back(
            std::make_unique<ScopedEnv>(envName("InstallerCommand").constData(), images->installerCommand()));
        // Both names go into one list in the order they are posted, so a test can check the order
        // of disable and enable as well as their number.
        for (const QString &name :
             {FirmUpdateView::notificationNextButtonDisable, FirmUpdateView::notificationNextButtonEnable})
            observers.append(NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const Notification &n) { posted.append(n.name); }));
        // The program's English texts, from the sample bundle where the program lays them.
        ASSERT_TRUE(
            Localization::load(TestSupport::binaryPath(QStringLiteral("media/sample/Ondara.app/Resources")),
                               QStringLiteral("Ondara"), QLocale(QLocale::English)));
        window.resize(600, 360);
        // The window owns the view and deletes it, so the fixture keeps a plain pointer.
        view = new FirmUpdateView(&window);
        view->resize(600, 360);
        view->setDownloadURL(server.url("/tool/Update.zip"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The callbacks hold a pointer to this fixture, while the default center outlives it. Left
        // registered, they would append to a destroyed list when the next test posts. This also
        // runs when SetUp stopped early, and then removes just the tokens gathered so far.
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
    QWidget window;
    FirmUpdateView *view = nullptr;
};

std::unique_ptr<FirmwareImages> FirmUpdateViewTest::images;

TEST_F(FirmUpdateViewTest, SaysWhatIsOfferedThenDownloadsVerifiesInstallsAndSaysItIsDone)
{
    // Each entry is a firmware's name, its installed version and its available one. An empty
    // version drops its half of the line, so SUB shows only what is installed and NET only what is
    // offered.
    view->setOffer("Norvale NV-2450DW Lab",
                   {{"MAIN", "1.00", "1.10"}, {"SUB", "2.00", ""}, {"NET", "", "3.1"}});
    EXPECT_EQ(view->versionsText(), "Printer: Norvale NV-2450DW Lab\n"
                                    "Firmware MAIN: version 1.00 installed, version 1.10 available\n"
                                    "Firmware SUB: version 2.00 installed\n"
                                    "Firmware NET: version 3.1 available");
    EXPECT_EQ(view->statusText(), "");
    EXPECT_EQ(view->supportButton()->text(), "&Update");
    EXPECT_FALSE(view->downloadProgress()->isVisible());
    saveScreen(&window, "FirmUpdateView", view);
    // Earlier tests may have installed something already, so the result is compared with this
    // record and not with an empty one.
    const QByteArray before = images->installed();
    serve(images->image(FirmwareImages::Signature::Maker, "signed tool"));
    QList<QVariantMap> logged;
    QObject::connect(view, &WizardPage::logSent, [&](const QVariantMap &values) { logged.append(values); });

    clickUpdate();
    // Nothing waits between the click and these checks, so they pin down what the click itself
    // changes: the log entry, the disabled buttons and the progress at 0 %.
    EXPECT_EQ(logged, QList<QVariantMap>{QVariantMap({{"Installer.OndaraMac.FirmUpdateButton", "Yes"}})});
    EXPECT_EQ(posted, QStringList{FirmUpdateView::notificationNextButtonDisable});
    EXPECT_FALSE(view->supportButton()->isEnabled());
    EXPECT_TRUE(view->downloadProgress()->isVisible());
    EXPECT_EQ(view->statusText(), "Downloading the update: 0 %");
    saveScreen(&window, "FirmUpdateView-downloading", view);
    ASSERT_TRUE(waitFor([&] { return view->downloadProgress()->value() == 100; }));
    // No events run between the end of the wait and this line, so the text still belongs to the
    // full bar and has not yet given way to the final message.
    EXPECT_EQ(view->statusText(), "Downloading the update: 100 %");
    // The first notification came with the click; the second marks the end of the whole run, after
    // verification and installation.
    ASSERT_TRUE(waitFor([&] { return posted.size() == 2; }));

    EXPECT_EQ(posted.last(), FirmUpdateView::notificationNextButtonEnable);
    // Exactly one added line shows that the installer ran once and was given the served image's
    // content.
    EXPECT_EQ(images->installed(), before + "signed tool\n");
    EXPECT_FALSE(view->failureSheet());
    // After a success Update stays disabled, whereas a failure enables it again.
    EXPECT_FALSE(view->supportButton()->isEnabled());
    EXPECT_FALSE(view->downloadProgress()->isVisible());
    EXPECT_EQ(view->statusText(),
              "The firmware update tool is installed. Start it to bring your printer up to "
              "date, then click Next.");
    saveScreen(&window, "FirmUpdateView-installed", view);
    EXPECT_TRUE(QFileInfo(downloaded()).isFile());   // the image stays in Downloads
}

// Each failure says why on the sheet and on the screen, and Update may be pressed again.
struct FailureCase
{
    // Ends up in the test's name and in the picture file names, so it may hold only letters,
    // digits and underscores.
    const char *name;
    FirmwareImages::Signature signature;
    const char *path;      // what Update downloads
    bool blockDownloads;   // a file stands where the Downloads folder belongs
    // Expected word for word on the sheet, and after "The update failed. " on the screen. It is
    // read as UTF-8 because of the typographic apostrophe.
    const char *why;
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class FirmUpdateFailure : public FirmUpdateViewTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(FirmUpdateFailure, SaysWhyAndMayBeRetried)
{
    const FailureCase &c = GetParam();
    const QByteArray before = images->installed();
    serve(images->image(c.signature, "tool"));
    view->setDownloadURL(server.url(QString::fromLatin1(c.path)));
    // With a plain file at that path the folder can be neither created nor written to, so saving
    // fails although the download itself works.
    if (c.blockDownloads)
        TestSupport::writeFile(StandardFolders::downloads(), "not a folder");
    clickUpdate();
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() != nullptr; }));
    saveScreen(view->failureSheet(), (std::string("FirmUpdateViewFailure-") + c.name).c_str(),
               view->failureSheet());
    EXPECT_EQ(view->failureSheet()->text(), "Firmware Update Failed");
    EXPECT_EQ(view->failureSheet()->informativeText(), QString::fromUtf8(c.why));
    EXPECT_EQ(view->statusText(), QStringLiteral("The update failed. ") + QString::fromUtf8(c.why));
    // An unchanged record shows that the installer did not run, which matters most for the two
    // signature cases, where the image did arrive.
    EXPECT_EQ(images->installed(), before);
    EXPECT_TRUE(view->supportButton()->isEnabled());
    EXPECT_FALSE(view->downloadProgress()->isVisible());
    EXPECT_EQ(view->downloadProgress()->value(), 0);
    EXPECT_EQ(posted.last(), FirmUpdateView::notificationNextButtonEnable);
    view->failureSheet()->buttons().first()->click();
    // The old sheet has to be gone before the second attempt, or the next wait would end at once
    // on it.
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() == nullptr; }));
    saveScreen(&window, (std::string("FirmUpdateView-failed-") + c.name).c_str(), view);

    // A second Update downloads again.
    clickUpdate();
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() != nullptr; }));
    // One request per click, also where the first image had arrived but was refused: the retry
    // does not reuse it.
    EXPECT_EQ(server.requests("GET").size(), 2);
    view->failureSheet()->buttons().first()->click();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Failures, FirmUpdateFailure, ::testing::Values(
    FailureCase{"other_key", FirmwareImages::Signature::Other, "/tool/Update.zip", false,
                "The downloaded update is not signed by the printer\u2019s maker, so it was not installed."},
    FailureCase{"unsigned", FirmwareImages::Signature::None, "/tool/Update.zip", false,
                "The downloaded update is not signed by the printer\u2019s maker, so it was not installed."},
    FailureCase{"not_found", FirmwareImages::Signature::Maker, "/tool/missing.zip", false,
                "The update could not be downloaded. Check the network connection and try again."},
    FailureCase{"no_downloads_folder", FirmwareImages::Signature::Maker, "/tool/Update.zip", true,
                "The update could not be saved in your Downloads folder. Make sure the folder exists and the disk "
                "has free space, then try again."}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(FirmUpdateViewTest, AFailedDownloadStoresNothing)
{
    view->setDownloadURL(server.url("/tool/missing.zip"));
    clickUpdate();
    ASSERT_TRUE(waitFor([&] { return view->failureSheet() != nullptr; }));
    // The saved file takes its name from the last part of the address, so this looks for
    // missing.zip and not for the Update.zip that downloaded() names.
    EXPECT_FALSE(QFileInfo(StandardFolders::downloads() + "/missing.zip").exists());
    view->failureSheet()->buttons().first()->click();
}

TEST_F(FirmUpdateViewTest, WithoutKnownVersionsTheScreenShowsNoVersionLines)
{
    // With no printer name and neither version known, MAIN must not leave a bare label behind; the
    // text is empty as a whole.
    view->setOffer(QString(), {{"MAIN", "", ""}});
    EXPECT_EQ(view->versionsText(), "");
    EXPECT_EQ(rawScreenTexts(view), QStringList());
}

}   // namespace
