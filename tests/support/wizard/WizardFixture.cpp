#include "WizardFixture.h"

#include "AppStoreView.h"
#include "AssistantState.h"
#include "Bundle.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "LogAgreementView.h"
#include "ModelListView.h"
#include "PropertyList.h"
#include "QNLogAgreement.h"
#include "QNLogController.h"
#include "ScreenTexts.h"
#include "Settings.h"
#include "SystemVersion.h"
#include "ui_AppStoreView.h"
#include "ui_ChooseDeviceView.h"
#include "ui_LogAgreementView.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

void writeScript(const QString &path, const QByteArray &body)
{
    TestSupport::writeFile(path, "#!/bin/sh\n" + body);
    // The script is started as a program, so its owner needs the execute right.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}   // namespace

void WizardTest::SetUp()
{
    VirtualBusTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    // The sample medium without its program: the bundle's Info and settings are enough.
    const QString sample = TestSupport::binaryPath(QStringLiteral("media/sample"));
    for (const char *part : {"Setup", "MacResources", "Packages"})
        TestSupport::copyFolder(sample + QLatin1Char('/') + QLatin1String(part),
                                medium() + QLatin1Char('/') + QLatin1String(part));
    TestSupport::copyFolder(sample + QStringLiteral("/Ondara.app/Resources"),
                            medium() + QStringLiteral("/Ondara.app/Resources"));
    QFile::copy(sample + QStringLiteral("/Ondara.app/Info.plist"),
                medium() + QStringLiteral("/Ondara.app/Info.plist"));
    ASSERT_TRUE(QFileInfo::exists(packagePath()));

    Bundle::setMainBundlePath(medium() + QStringLiteral("/Ondara.app"));
    Settings::instance().load(Bundle::main().resource(QStringLiteral("URLSetting"), QStringLiteral("plist")));
    SystemVersion::setOverride(QStringLiteral("12.0"));
    CurrentLocale::set(QLocale(QLocale::English, QLocale::UnitedStates));
    // The program's English texts, as a user reads them.
    ASSERT_TRUE(
        Localization::load(Bundle::main().resourcePath(), QStringLiteral("Ondara"), CurrentLocale::get()));
    QNLogController::sharedController().reset();
    gKOCInitStatus = -1;

    cacheFolder =
        std::make_unique<TestSupport::ScopedEnv>("QN_SYSTEM_CACHE_FOLDER", folder.filePath("cache"));
    // The completion screen adds the printer to the print service: never to this machine's own.
    // A run that follows the queue starts a private server, which takes this variable over.
    printService =
        std::make_unique<TestSupport::ScopedEnv>("CUPS_SERVER", folder.filePath("no-print-service.sock"));
    dataHome = std::make_unique<TestSupport::ScopedEnv>("XDG_DATA_HOME", folder.filePath("data"));
    configHome = std::make_unique<TestSupport::ScopedEnv>("XDG_CONFIG_HOME", folder.filePath("config"));
    analyticsDeploy = std::make_unique<TestSupport::ScopedEnv>(
        Settings::environmentName(QStringLiteral("kKFBaseURLDeployPath")).toLatin1().constData(),
        analytics.url());
    analyticsDevelopment = std::make_unique<TestSupport::ScopedEnv>(
        Settings::environmentName(QStringLiteral("kKFBaseURLDevelopmentPath")).toLatin1().constData(),
        analytics.url());
    // The firmware update server: a loopback port where nothing listens, so the check finds no update.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    firmwareServer = std::make_unique<TestSupport::ScopedEnv>(
        Settings::environmentName(QStringLiteral("kQNFirmUpdateCheckControllerServerURL"))
            .toLatin1()
            .constData(),
        QStringLiteral("http://127.0.0.1:%1/notice").arg(closedPort));
    const QString recorder = folder.filePath(QStringLiteral("installer.sh"));
    writeScript(recorder, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                              installerArguments().toUtf8() + "'\n");
    installer = std::make_unique<TestSupport::ScopedEnv>("QN_INSTALLER_COMMAND", recorder);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
}

void WizardTest::TearDown()
{
    // A test that did not launch has no delegate. Otherwise an open alert is closed while its
    // owner still exists, and the delegate goes before the bundle, texts and clock it worked with
    // are reset.
    if (delegate) {
        if (QMessageBox *box = delegate->alert())
            box->close();
        delegate.reset();
    }
    // The recorder is a member of this test, so its registration has to end before the object
    // does.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QNLogController::sharedController().reset();
    Bundle::setMainBundlePath(QString());
    Localization::unload();
    SystemVersion::setOverride(QString());
    CurrentLocale::reset();
    VirtualBusTest::TearDown();
}

bool WizardTest::launch()
{
    delegate = std::make_unique<OndaraOSXAppDelegate>();
    // Connected before the first launch step, so that a request to terminate made during launching
    // is recorded too.
    QObject::connect(delegate.get(), &OndaraOSXAppDelegate::terminateRequested,
                     [this](int status) { terminated.append(status); });
    if (!delegate->applicationWillFinishLaunching())
        return false;
    delegate->applicationDidFinishLaunching();
    return true;
}

void WizardTest::installTamsin(int exitStatus)
{
    const QString app = medium() + QStringLiteral("/Tools/Tamsin.app");
    TestSupport::writeFile(
        app + QStringLiteral("/Info.plist"),
        PropertyList::toData(
            QVariantMap{{"CFBundleExecutable", "Tamsin"}, {"CFBundleDisplayName", "Tamsin Wireless Setup"}}));
    writeScript(app + QStringLiteral("/Tamsin"), "printf '%s\\n' \"$@\" >> '" + tamsinArguments().toUtf8() +
                                                     "'\nexit " + QByteArray::number(exitStatus) + "\n");
}

void WizardTest::useAnotherBrandsMedium()
{
    const QString path = medium() + QStringLiteral("/Setup/CommonInfo.plist");
    QVariantMap common = PropertyList::readDictionary(path);
    common.insert(QStringLiteral("VenderName"), QStringLiteral("Fabrikam"));
    ASSERT_TRUE(PropertyList::writeFile(path, common));
}

void WizardTest::useInstaller(const QByteArray &shellLines)
{
    const QString script = folder.filePath(QStringLiteral("installer-%1.sh").arg(++installers));
    writeScript(script, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                            installerArguments().toUtf8() + "'\n" + shellLines + "\n");
    installer.reset();
    installer = std::make_unique<TestSupport::ScopedEnv>("QN_INSTALLER_COMMAND", script);
}

void WizardTest::toPackageInstallOverUsb()
{
    QJsonObject printer = printerDescription(QStringLiteral("nv2450"), QStringLiteral("NV-2450DW"),
                                             QStringLiteral("NV2450-0042"), 0x14100000);
    printer["manufacturer"] = "Norvale";
    printer["deviceID"] = "MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;";
    attach(printer);
    ASSERT_NO_FATAL_FAILURE(toConnectionType());
    screen<ConnectionTypeView>()->setChooseButton(2, 0);
    clickNext();
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() == 1; }));
    runSearchWait(2);
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());
}

void WizardTest::clickNext()
{
    // A click on a disabled button would do nothing, so this fails here instead of at a later
    // screen. The assertion leaves only this helper; the caller goes on.
    ASSERT_TRUE(delegate->rightMostButton()->isEnabled());
    QTest::mouseClick(delegate->rightMostButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

void WizardTest::chooseFirstDeviceAndPassAppStore()
{
    // Needs the device screen to be the current one. The view is looked up again after clickNext,
    // because screen() casts whichever view is shown at that moment and gives null for another
    // type.
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    devices->controls().deviceListView->selectRow(0);
    saveScreen(QStringLiteral("ChooseDeviceView"));
    clickNext();

    auto *store = screen<AppStoreView>();
    ASSERT_TRUE(store);
    saveScreen(QStringLiteral("AppStoreView"));
    QTest::mouseClick(store->controls().appStoreButton, Qt::LeftButton);
    clickNext();
}

void WizardTest::saveScreen(const QString &screenName)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names hold "/".
    const QString test_ = QStringLiteral("%1.%2")
                              .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
                              .replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString dir = TestSupport::binaryPath(screenFolder + test_);
    QDir().mkpath(dir);
    QWidget *window = delegate->window();
    // The picture shows the screen as laid out, not as its widgets stood before their layouts ran.
    window->ensurePolished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString picture =
        QStringLiteral("%1/%2-%3").arg(dir).arg(++shot, 2, 10, QLatin1Char('0')).arg(screenName);
    EXPECT_TRUE(window->grab().save(picture + QStringLiteral(".png")));
    if (QMessageBox *box = delegate->alert(); box && box->isVisible()) {
        box->adjustSize();
        EXPECT_TRUE(box->grab().save(picture + QStringLiteral("-alert.png")));
    }
    expectReadableTexts(screenName);
    // Every screen starts with the keyboard on one of its controls, or on Next.
    if (WizardPage *view = delegate->currentView(); view && view != lastSavedView) {
        lastSavedView = view;
        const QWidget *focus = window->focusWidget();
        EXPECT_TRUE(focus && (view->isAncestorOf(focus) || focus == delegate->rightMostButton()))
            << screenName.toStdString() << ": focus on "
            << (focus ? focus->objectName().toStdString() : std::string("nothing"));
    }
}

void WizardTest::expectReadableTexts(const QString &screenName)
{
    EXPECT_EQ(rawScreenTexts(delegate->window()), QStringList()) << screenName.toStdString();
    // Sizes and pictures count in a window the user sees.
    if (delegate->window()->isVisible()) {
        EXPECT_EQ(clippedTexts(delegate->window()), QStringList()) << screenName.toStdString();
        EXPECT_EQ(unnamedPictures(delegate->window()), QStringList()) << screenName.toStdString();
        EXPECT_EQ(buttonsWithoutShortcut(delegate->window()), QStringList()) << screenName.toStdString();
    }
    if (QMessageBox *box = delegate->alert(); box && box->isVisible()) {
        EXPECT_EQ(rawScreenTexts(box), QStringList()) << screenName.toStdString() << " alert";
    }
}

void WizardTest::runSearchWait(int seconds)
{
    // Moves the manual clock one second per round and gives the event loop 30 ms of real time to
    // react. Fifteen rounds take about 0.45 s, fewer when the wait ends early.
    for (int i = 0; i < seconds && delegate->isSearchWaitRunning(); ++i) {
        clock.advance(std::chrono::seconds(1));
        pumpEvents(30);
    }
}

// Hides the base class's function of the same name, adding a limit the caller can choose. The
// limit counts real time, not the manual clock.
bool WizardTest::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString WizardTest::packageInfoFile() const
{
    // Lies below the cache folder that SetUp hands over in QN_SYSTEM_CACHE_FOLDER.
    return folder.filePath(QStringLiteral("cache/Norvale/com.norvale.installpkginfo.plist"));
}

QString WizardTest::packagePath() const
{
    return medium() + QStringLiteral("/Packages/norvale-nv-driver_1.0.0_all.deb");
}

void WizardTest::toConnectionType(bool allowUsage)
{
    ASSERT_TRUE(launch());
    auto *agreement = screen<LogAgreementView>();
    ASSERT_TRUE(agreement);
    // Before the agreement is accepted the way on is closed and the usage box is locked; the click
    // on the agree box below opens both.
    EXPECT_FALSE(delegate->rightMostButton()->isEnabled());
    EXPECT_TRUE(delegate->rightButton()->isEnabled());
    EXPECT_FALSE(agreement->controls().logCheckBoxButton->isEnabled());
    saveScreen(QStringLiteral("LogAgreementView"));
    agreement->controls().agreeCheckBoxButton->click();
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    EXPECT_TRUE(agreement->controls().logCheckBoxButton->isEnabled());
    agreement->controls().logCheckBoxButton->setChecked(allowUsage);
    clickNext();

    // Three models with different interfaces: the model list.
    auto *models = screen<ModelListView>();
    ASSERT_TRUE(models);
    // The first model is the preselected one, checked before another is chosen so that a changed
    // default is noticed.
    EXPECT_EQ(models->choosedModelName(), QStringLiteral("Norvale NV-110"));
    models->setChoosedModel(QStringLiteral("Norvale NV-2450DW"));
    saveScreen(QStringLiteral("ModelListView"));
    clickNext();

    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    QStringList titles;
    for (QAbstractButton *button : connection->IFTypeRadioButtonMatrix().buttons())
        titles.append(button->text());
    // The lists are compared in order, so the sequence of the choices is checked along with their
    // titles.
    EXPECT_EQ(titles, (QStringList{"Wireless Network Connection", "Wired Network Connection (Ethernet)",
                                   "Local Connection (USB)"}));
    EXPECT_FALSE(connection->connectionTypeImage1()->pixmap().isNull());
    saveScreen(QStringLiteral("ConnectionTypeView"));
}

std::optional<bool> WizardTest::storedConsent() const
{
    // A missing file means that no answer was stored, which differs from a stored refusal. A file
    // without this key reads as false, since an invalid QVariant converts to false.
    const QString path = QNLogAgreement::instLogAgreementlPlistURL().toLocalFile();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return PropertyList::readDictionary(path).value(QStringLiteral("OndaraMac")).toBool();
}
