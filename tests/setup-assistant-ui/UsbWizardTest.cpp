#include "WizardFixture.h"

#include "AppStoreView.h"
#include "AssistantState.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "KOCLogSettingView.h"
#include "LogAgreementView.h"
#include "MobileSetupView.h"
#include "ModelListView.h"
#include "PropertyList.h"
#include "QNLogController.h"
#include "ScreenTexts.h"
#include "SetupCompleteView.h"
#include "SystemVersion.h"
#include "ui_AppStoreView.h"
#include "ui_ChooseDeviceView.h"
#include "ui_LogAgreementView.h"
#include "ui_MainMenu.h"
#include "ui_MobileSetupView.h"
#include "ui_SetupCompleteView.h"

#include <QCheckBox>
#include <QFile>
#include <QPixmap>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>
#include <cmath>

namespace {

// The contrast of two colours by the web's accessibility rules (1 to 21).
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The values come back later in the run: manufacturer and product form the row "Norvale NV-2450DW"
// in the device list, while product and serial number end up in the address opened at completion
// as prod=NV-2450DW and serial=NV2450-0042. A change here has to be carried into those
// expectations.
QJsonObject norvalePrinter()
{
    QJsonObject printer = printerDescription(QStringLiteral("nv2450"), QStringLiteral("NV-2450DW"),
                                             QStringLiteral("NV2450-0042"), 0x14100000);
    printer["manufacturer"] = "Norvale";
    // The device ID repeats the manufacturer and model as MFG and MDL, so keep it in step with the
    // fields above.
    printer["deviceID"] = "MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;";
    return printer;
}

// Returns the non-empty lines of a text file. A final newline adds no extra entry, and a file that
// cannot be opened gives an empty list, so a comparison with expected lines fails instead of
// crashing.
QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using UsbWizard = WizardTest;

TEST_F(UsbWizard, RunsFromTheAgreementToCompletionWithAUsbPrinter)
{
    attach(norvalePrinter());
    // The user does not allow usage information: nothing may reach the analytics address.
    toConnectionType(false);
    EXPECT_EQ(storedConsent(), false);
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    connection->setChooseButton(2, 0);
    clickNext();
    EXPECT_EQ(gConnectionType, ConnectionUSB);

    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    // During the wait nothing may be pressed and the window does not close.
    EXPECT_TRUE(delegate->isSearchWaitRunning());
    EXPECT_FALSE(delegate->rightMostButton()->isEnabled());
    EXPECT_FALSE(delegate->rightButton()->isEnabled());
    EXPECT_FALSE(devices->controls().refreshButton->isEnabled());
    EXPECT_FALSE(devices->controls().addByAddressButton->isVisibleTo(devices));
    EXPECT_FALSE(delegate->window()->close());
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() == 1; }));
    saveScreen(QStringLiteral("ChooseDeviceView-searching"));
    runSearchWait(2);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    EXPECT_TRUE(delegate->canWindowClose());
    EXPECT_TRUE(delegate->rightButton()->isEnabled());
    EXPECT_TRUE(devices->controls().refreshButton->isEnabled());
    EXPECT_FALSE(delegate->alert());

    // The one device found is chosen for the user; a USB row has no address or location columns.
    const QTableView *list = devices->controls().deviceListView;
    const QAbstractItemModel *rows = list->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("USB"));
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_TRUE(list->isColumnHidden(3));
    EXPECT_FALSE(list->isColumnHidden(1));
    ASSERT_TRUE(devices->choosedDevice());
    EXPECT_EQ(devices->choosedDevice()->value(QStringLiteral("device")), QStringLiteral("Norvale NV-2450DW"));
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    EXPECT_EQ(devices->emptyListText(), QString());
    saveScreen(QStringLiteral("ChooseDeviceView"));
    clickNext();

    auto *store = screen<AppStoreView>();
    ASSERT_TRUE(store);
    ASSERT_TRUE(delegate->chosenDevice());
    EXPECT_FALSE(delegate->rightMostButton()->isEnabled());   // the companion is not installed
    saveScreen(QStringLiteral("AppStoreView"));
    QTest::mouseClick(store->controls().appStoreButton, Qt::LeftButton);
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.at(0).toString(),
              QStringLiteral("https://apps.example.invalid/us/app/printaro/id1000000001"));
    clickNext();

    // Once the installer has quit: it got the package as its one argument; the package
    // information came first.
    ASSERT_TRUE(
        waitFor([&] { return screen<SetupCompleteView>() != nullptr && delegate->window()->isVisible(); }));
    EXPECT_EQ(lines(installerArguments()), QStringList{packagePath()});
    EXPECT_EQ(PropertyList::readDictionary(packageInfoFile()),
              (QVariantMap{{"PKG_MontageFont", false}, {"PKG_KVUtility", false}}));

    EXPECT_EQ(delegate->rightMostButton()->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    EXPECT_FALSE(delegate->rightButton()->isVisible());
    saveScreen(QStringLiteral("SetupCompleteView"));

    // The medium has models with a network interface: the mobile setup block is offered.
    auto *complete = screen<SetupCompleteView>();
    EXPECT_TRUE(complete->controls().mobileAppButton->isVisibleTo(complete));
    EXPECT_FALSE(complete->controls().onlyOnlineRegistrationButton->isVisibleTo(complete));
    complete->controls().mobileAppButton->click();
    ASSERT_TRUE(delegate->mobileDownloadWindow()->isVisible());
    EXPECT_EQ(delegate->mobileDownloadWindow()->windowTitle(), QStringLiteral("Set Up from Your Phone"));
    auto *mobile = delegate->mobileDownloadWindow()->findChild<MobileSetupView *>();
    ASSERT_TRUE(mobile);
    EXPECT_EQ(mobile->controls().closeButton->text(), QStringLiteral("&Close"));
    QWidget *mobileWindow = delegate->mobileDownloadWindow();
    EXPECT_EQ(rawScreenTexts(mobileWindow), QStringList());
    // The sample medium's QR type names a shipped picture, which has a name for screen readers.
    EXPECT_FALSE(mobile->controls().qrCodeImage->pixmap().isNull());
    EXPECT_EQ(unnamedPictures(mobileWindow), QStringList());
    // Sized to its content and centred over the main window.
    EXPECT_EQ(clippedTexts(mobileWindow), QStringList());
    EXPECT_LE((mobileWindow->geometry().center() - delegate->window()->geometry().center()).manhattanLength(),
              2);
    EXPECT_TRUE(mobileWindow->focusWidget() == mobile->controls().closeButton);
    mobileWindow->grab().save(TestSupport::binaryPath(
        screenFolder + QStringLiteral("UsbWizard.RunsFromTheAgreementToCompletionWithAUsbPrinter/"
                                      "MobileSetupView.png")));
    // Escape closes it (the offscreen platform does not hand a second window the keyboard: the
    // window's Escape shortcut is fired as the key would).
    QShortcut *escape = nullptr;
    for (QShortcut *shortcut : mobileWindow->findChildren<QShortcut *>())
        if (shortcut->key() == QKeySequence(Qt::Key_Escape))
            escape = shortcut;
    ASSERT_TRUE(escape);
    emit escape->activated();
    EXPECT_FALSE(delegate->mobileDownloadWindow()->isVisible());
    clickNext();
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(
        urls.opened.at(1).toString(),
        QStringLiteral(
            "https://www.norvale.example.invalid/thanks?c=US&lang=en&prod=NV-2450DW&serial=NV2450-0042"));
    EXPECT_EQ(terminated, QList<int>{0});
    pumpEvents(100);
    EXPECT_EQ(analytics.connections, 0);
}

// Leaving the screen has to release the window at once, and the wait that ends afterwards must not
// disturb the screen that followed.
TEST_F(UsbWizard, LeavingTheDeviceScreenDuringTheWaitLetsTheWindowClose)
{
    attach(norvalePrinter());
    toConnectionType();
    screen<ConnectionTypeView>()->setChooseButton(2, 0);
    clickNext();
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    // The row has to exist before it can be selected.
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() == 1; }));
    // A row chosen before the round is over enables Next while the wait still runs.
    devices->controls().deviceListView->selectRow(0);
    EXPECT_TRUE(delegate->isSearchWaitRunning());
    clickNext();
    ASSERT_TRUE(screen<AppStoreView>());
    EXPECT_TRUE(delegate->canWindowClose());
    // The remaining wait runs out with the store screen already showing; that screen has to stay.
    runSearchWait(2);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    EXPECT_TRUE(screen<AppStoreView>());
    EXPECT_TRUE(delegate->canWindowClose());
}

TEST_F(UsbWizard, PutsQuitInFileAndAboutInHelpAsDesktopProgramsDo)
{
    ASSERT_TRUE(launch());
    QStringList titles;
    // The menu bar also lists hidden menus, which are left out of the comparison.
    for (const QAction *menu : delegate->menu().menuBar->actions())
        if (menu->isVisible())
            titles.append(menu->text());
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("File"), QStringLiteral("Settings"), QStringLiteral("Help")}));
    const QList<QAction *> file = delegate->menu().fileMenu->actions();
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(file.first()->text(), QStringLiteral("Quit"));
    EXPECT_EQ(file.first()->shortcut(), QKeySequence(QKeySequence::Quit));
    const QList<QAction *> help = delegate->menu().helpMenu->actions();
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help.first()->text(), QStringLiteral("About Ondara"));

    // About shows the bundle's name and version as plain text over the window.
    help.first()->trigger();
    // trigger() returns while the box is still open, which lets the test read it and then close
    // it.
    QMessageBox *about = delegate->alert();
    ASSERT_TRUE(about);
    // Plain text keeps any markup characters in the name or version from being interpreted.
    EXPECT_EQ(about->textFormat(), Qt::PlainText);
    EXPECT_TRUE(about->text().startsWith(QStringLiteral("Ondara "))) << about->text().toStdString();
    about->buttons().first()->click();
}

TEST_F(UsbWizard, RefusesASystemOutsideTheMediumsLimits)
{
    // Set before the launch, which does the check: 10.12.6 is below 10.13.0 because 12 is less
    // than 13, whatever the last part says.
    SystemVersion::setOverride(QStringLiteral("10.12.6"));
    ASSERT_FALSE(launch());
    QMessageBox *alert = delegate->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->icon(), QMessageBox::Critical);
    EXPECT_EQ(alert->text(),
              QStringLiteral("This system version is not supported.\nThe software cannot be installed."));
    // The running system by its name; the minimum 10.13.0 is shown as 10.13.
    EXPECT_EQ(
        alert->informativeText(),
        QStringLiteral("This computer runs %1; the drivers on this medium need version 10.13 or later.\n"
                       "Please update your system, then start the setup again.")
            .arg(SystemVersion::systemName()));
    expectReadableTexts(QStringLiteral("unsupported system"));
    // No screen is set up behind the message, and the program ends only once the message has been
    // dismissed.
    EXPECT_FALSE(delegate->currentView());
    EXPECT_TRUE(terminated.isEmpty());
    alert->buttons().first()->click();
    // The exit follows the click through the event loop, so events have to run before the code is
    // checked.
    pumpEvents(50);
    EXPECT_EQ(terminated, QList<int>{0});
}

TEST_F(UsbWizard, AnotherBrandsMediumStartsWithoutTheAgreementAndRecordsNothing)
{
    ASSERT_NO_FATAL_FAILURE(useAnotherBrandsMedium());
    ASSERT_TRUE(launch());
    ASSERT_TRUE(screen<ModelListView>());
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    EXPECT_EQ(delegate->rightMostButton()->text(), QStringLiteral("&Next"));
    EXPECT_EQ(delegate->rightButton()->text(), QStringLiteral("&Cancel"));
    saveScreen(QStringLiteral("ModelListView"));
    clickNext();
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);   // the USB-only first model goes straight to USB
    EXPECT_EQ(gConnectionType, ConnectionUSB);
    EXPECT_FALSE(QNLogController::sharedController().KFirstSettingDictionary());
    // The empty list says what goes on inside it.
    EXPECT_EQ(devices->emptyListText(), QStringLiteral("Searching for devices\u2026"));
    saveScreen(QStringLiteral("ChooseDeviceView-searching"));
    runSearchWait(20);
    EXPECT_EQ(devices->emptyListText(), QStringLiteral("No devices found"));
    ASSERT_TRUE(delegate->alert());   // no device: the not-found sheet, then Next goes on without one
    saveScreen(QStringLiteral("DeviceNotFound"));
    EXPECT_EQ(
        delegate->alert()->informativeText(),
        QStringLiteral(
            "No printer could be found on USB.\nCheck that the USB cable is plugged in at both ends.\n\n"
            "Make sure the printer is switched on and connected, then search again with Refresh."));
    EXPECT_EQ(delegate->alert()->buttons().size(), 1);
    delegate->alert()->buttons().first()->click();
    clickNext();
    ASSERT_TRUE(screen<AppStoreView>());
    EXPECT_FALSE(delegate->chosenDevice());
    // Cancel ends the program.
    QTest::mouseClick(delegate->rightButton(), Qt::LeftButton);
    EXPECT_EQ(terminated, QList<int>{0});
}

TEST_F(UsbWizard, AOneScannerMediumAsksForNoAcceptanceAndOffersTheScannersConnections)
{
    const QString cdInfo = medium() + QStringLiteral("/Setup/CDInfo.plist");
    QVariantMap cd = PropertyList::readDictionary(cdInfo);
    // insert() replaces the medium's whole model list, leaving this scanner as the only model. The
    // file is written before the launch.
    cd.insert(QStringLiteral("ContainedModel"), QVariantMap{{QStringLiteral("Norvale ScanLite S40"), true}});
    ASSERT_TRUE(PropertyList::writeFile(cdInfo, cd, PropertyList::Format::Binary));
    ASSERT_TRUE(launch());
    auto *agreement = screen<LogAgreementView>();
    ASSERT_TRUE(agreement);
    // With no acceptance to give, Next is available from the start, while the usage information
    // box can still be set.
    EXPECT_FALSE(agreement->controls().agreeCheckBoxButton->isVisibleTo(agreement));
    EXPECT_TRUE(agreement->controls().logCheckBoxButton->isEnabled());
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    saveScreen(QStringLiteral("LogAgreementView"));
    clickNext();
    // One model: no model list; USB and wireless LAN give the two rows of code 9.
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    QStringList titles;
    for (QAbstractButton *button : connection->IFTypeRadioButtonMatrix().buttons())
        titles.append(button->text());
    EXPECT_EQ(titles, (QStringList{"Wireless Network Connection", "Local Connection (USB)"}));
    saveScreen(QStringLiteral("ConnectionTypeView"));
}

// A medium whose model list is empty or cannot be read has no model to pick: the connection type
// screen offers wireless LAN and USB instead of an empty list that searches for model "".
struct BrokenModelList
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // has to be unique in the suite.
    const char *name;
    QByteArray cdInfo;   // what the medium's CD info file holds; null: a list without models
    // Lets GoogleTest print the case by its name instead of dumping its bytes.
    friend void PrintTo(const BrokenModelList &c, std::ostream *os) { *os << c.name; }
};

class NoModels : public WizardTest, public ::testing::WithParamInterface<BrokenModelList>
{};

TEST_P(NoModels, OfferWirelessLANAndUSB)
{
    const QString cdInfo = medium() + QStringLiteral("/Setup/CDInfo.plist");
    // isNull() and not isEmpty() makes the choice: QByteArray() edits the existing list, whereas a
    // non-null array of length zero would be written out as an empty file.
    if (GetParam().cdInfo.isNull()) {
        QVariantMap cd = PropertyList::readDictionary(cdInfo);
        cd.insert(QStringLiteral("ContainedModel"), QVariantMap());
        ASSERT_TRUE(PropertyList::writeFile(cdInfo, cd));
    } else {
        // The bytes go in as they are. The "unreadable" case breaks off inside a key element, so
        // it cannot be parsed as a property list.
        TestSupport::writeFile(cdInfo, GetParam().cdInfo);
    }
    ASSERT_TRUE(launch());
    auto *agreement = screen<LogAgreementView>();
    ASSERT_TRUE(agreement);
    // Unlike the scanner medium, these media still ask for acceptance before Next works.
    agreement->controls().agreeCheckBoxButton->click();
    clickNext();
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection) << "shown instead: " << delegate->currentView()->metaObject()->className();
    QStringList titles;
    for (QAbstractButton *button : connection->IFTypeRadioButtonMatrix().buttons())
        titles.append(button->text());
    // Both broken media lead to the same two rows, in this order.
    EXPECT_EQ(titles, (QStringList{"Wireless Network Connection", "Local Connection (USB)"}));
    saveScreen(QStringLiteral("ConnectionTypeView"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Media, NoModels, ::testing::Values(
    BrokenModelList{"empty", QByteArray()},
    BrokenModelList{"unreadable", QByteArray("<?xml version=\"1.0\"?><plist><dict><key>")}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// Return presses Next, the buttons' mnemonics press them, Escape cancels; the usage box reads well
// while it waits disabled, and the pictures have names for screen readers.
TEST_F(UsbWizard, TheKeyboardDrivesTheWizard)
{
    ASSERT_TRUE(launch());
    QWidget *window = delegate->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *agreement = screen<LogAgreementView>();
    ASSERT_TRUE(agreement);
    QCheckBox *usage = agreement->controls().logCheckBoxButton;
    ASSERT_FALSE(usage->isEnabled());
    const QPalette &colours = usage->palette();
    EXPECT_GE(contrastRatio(colours.color(QPalette::Disabled, QPalette::WindowText),
                            colours.color(QPalette::Disabled, QPalette::Window)),
              4.5);
    EXPECT_GE(contrastRatio(colours.color(QPalette::Disabled, QPalette::ButtonText),
                            colours.color(QPalette::Disabled, QPalette::Button)),
              4.5);

    // Next is disabled until the terms are accepted: Return does nothing yet.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(screen<LogAgreementView>());
    agreement->controls().agreeCheckBoxButton->click();
    // Return on a focused check box presses Next, not the box.
    agreement->controls().agreeCheckBoxButton->setFocus();
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(screen<ModelListView>()) << delegate->currentView()->metaObject()->className();
    EXPECT_EQ(storedConsent(), true);

    screen<ModelListView>()->setChoosedModel(QStringLiteral("Norvale NV-2450DW"));
    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
    // A mnemonic presses its button as a visible click, a moment later.
    ASSERT_TRUE(waitFor([&] { return screen<ConnectionTypeView>() != nullptr; }));
    EXPECT_EQ(unnamedPictures(window), QStringList());
    EXPECT_EQ(screen<ConnectionTypeView>()->connectionTypeImage1()->accessibleName(),
              QStringLiteral("Wireless Network Connection"));

    EXPECT_TRUE(terminated.isEmpty());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(terminated, QList<int>{0});
}

}   // namespace

// Needs no launched wizard: the name lookup is static and the pictures come from the program's
// resources.
TEST(MobileSetupView, EveryQRCodeTypeHasItsPictureAndAnEmptyTypeNone)
{
    for (const char *type : {"FB", "PRT", "TQ42", "TQ42X"}) {
        const QString name = MobileSetupView::qrCodePictureName(QString::fromLatin1(type));
        // A pixmap is null when its resource is missing or cannot be decoded, so this checks the
        // shipped picture as well as the name.
        EXPECT_FALSE(QPixmap(QStringLiteral(":/ondara/%1.png").arg(name)).isNull()) << type;
    }
    EXPECT_TRUE(MobileSetupView::qrCodePictureName(QString()).isEmpty());
    // An unknown type is treated like an empty one: no name, hence no picture.
    EXPECT_TRUE(MobileSetupView::qrCodePictureName(QStringLiteral("NV_Series")).isEmpty());
}
