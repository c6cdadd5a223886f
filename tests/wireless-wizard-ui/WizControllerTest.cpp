/*
 * Runs the whole wizard controller by clicking its buttons, plugging in virtual devices and
 * calling its processing methods, then checks the page it stands on or the status it asks to end
 * with. The fixture prepares the medium, the texts and the bus, and start() builds a controller
 * with a spy on terminateRequested; endedWith() reads the result from that spy. Tests that need
 * the USB tool first walk to UC1, then wait for zaviFinished before they look at the outcome.
 * Anything that changes the medium, such as a removed file or the wireless box setting, is done
 * before the controller is started.
 */
#include "Localization.h"
#include "PageRules.h"
#include "QNWindowController.h"
#include "QNWirelessWizController.h"
#include "TamsinMedium.h"
#include "TamsinPage.h"
#include "TestSupport.h"
#include "VirtualBusFixture.h"
#include "WindowMessageBrowser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

// The wizard controller on a copy of the sample medium with its Tamsin bundle, whose USB wireless
// tool is a stand-in that records its arguments and ends with the status it is given. The computer
// has no Wi-Fi here (no bus), so the wizard starts on SW_USB. USB devices come and go on the
// virtual bus.
class TamsinController : public VirtualBusTest
{
protected:
    void SetUp() override
    {
        VirtualBusTest::SetUp();
        ASSERT_TRUE(medium.isValid());
        // The language is fixed to English because tests look up buttons by their text, such as
        // "Exit Setup", and expect the English help page.
        ASSERT_TRUE(Localization::load(medium.bundlePath() + QStringLiteral("/Resources"),
                                       QStringLiteral("Tamsin"), QLocale(QLocale::English)));
    }
    // The controller goes first, while the texts and the virtual bus it was started with are still
    // there; the base class is torn down last, the reverse of SetUp.
    void TearDown() override
    {
        controller.reset();
        Localization::unload();
        VirtualBusTest::TearDown();
    }

    QString bundlePath() const { return medium.bundlePath(); }

    // May be called more than once in a test. The new controller replaces the old one, the new spy
    // starts empty so that endedWith() is -1 again, and window is fetched anew because the old
    // pointer belongs to the previous controller.
    void start(QStringList arguments = {})
    {
        arguments.prepend(QStringLiteral("Tamsin"));
        controller = std::make_unique<QNWirelessWizController>(arguments, Bundle(bundlePath()));
        // The spy is attached before init(), since a failing init() already emits
        // terminateRequested.
        ended = std::make_unique<QSignalSpy>(controller.get(), &QNWirelessWizController::terminateRequested);
        ASSERT_TRUE(controller->init());
        controller->awakeFromNib();
        window = controller->windowController();
    }

    QPushButton *button(int which) const { return window->button(which); }

    // SW_USB with a USB cable, IN2 confirmed: the page that waits for the device.
    void toUC1()
    {
        // Without a computer network, choice 0 on SW_USB leads to IN2 first and not straight to
        // UC1, which is why two pages have to be passed.
        ASSERT_EQ(window->windowCode(), WinSW_USB);
        window->currentPage()->choice()->button(0)->click();
        button(PageNext)->click();
        ASSERT_EQ(window->windowCode(), WinIN2);
        window->currentPage()->confirmBox()->click();
        button(PageNext)->click();
        ASSERT_EQ(window->windowCode(), WinUC1);
    }

    // Returns the status carried by the latest request to end, or -1 while there has been none; -1
    // thus stands for a wizard that is still going.
    int endedWith() const { return ended->isEmpty() ? -1 : ended->last().at(0).toInt(); }

    TamsinMedium medium;
    // The address names a socket that does not exist, so the lookup of the computer's Wi-Fi fails
    // the same way on any machine, whatever network it is on. As a member it is in force before a
    // test can create a controller.
    TestSupport::ScopedEnv noBus{"QN_NETWORK_MANAGER_BUS_ADDRESS",
                                 QStringLiteral("unix:path=/nonexistent/qn-no-bus")};
    std::unique_ptr<QNWirelessWizController> controller;
    std::unique_ptr<QSignalSpy> ended;
    // Not owned here: it is null until start() and must not be used after the controller is reset.
    QNWindowController *window = nullptr;
};

TEST_F(TamsinController, EndsWithStatus1OnBackOnTheFirstPageAndGoesBackElsewhere)
{
    start({QStringLiteral("-installer")});
    window->currentPage()->choice()->button(1)->click();
    button(PageNext)->click();
    ASSERT_EQ(window->windowCode(), WinIN2);
    button(PageBack)->click();
    EXPECT_EQ(window->windowCode(), WinSW_USB);
    EXPECT_TRUE(ended->isEmpty());
    // SW_USB is the first page, so this second Back has nowhere to go and ends the wizard, while
    // the first one only returned from IN2.
    button(PageBack)->click();
    EXPECT_EQ(endedWith(), QNWirelessWizController::ExitBackOnFirstWindow);
}

TEST_F(TamsinController, EndsWithStatus0OnFinishAndStatus2WhenTheWindowIsClosed)
{
    start();
    // setWindowCode only selects the code; displayWindow then brings up the page, whose Finish
    // button can be clicked.
    window->setWindowCode(WinIN3);
    window->displayWindow();
    button(PageFinish)->click();
    EXPECT_EQ(endedWith(), QNWirelessWizController::ExitFinished);

    start();
    window->window()->close();
    EXPECT_EQ(endedWith(), QNWirelessWizController::ExitOther);
}

TEST_F(TamsinController, StaysOnResumeAndEndsWithStatus2OnExitFromTheExitSetupWindow)
{
    start();
    // Opens the exit window with Cancel and clicks the button with the given text. The return
    // leaves the lambda at the first match, so FAIL is reached only when no button has that text.
    const auto choose = [this](const QString &text) {
        button(PageCancel)->click();
        ASSERT_NE(window->cancelWindow(), nullptr);
        for (QAbstractButton *choice : window->cancelWindow()->buttons())
            if (choice->text() == text)
                return choice->click();
        FAIL() << "no button " << text.toStdString();
    };
    // Resuming is tried first because the wizard must still be running on the same page for the
    // second choice.
    choose(QStringLiteral("Continue Setup"));
    EXPECT_TRUE(ended->isEmpty());
    EXPECT_EQ(window->windowCode(), WinSW_USB);
    choose(QStringLiteral("Exit Setup"));
    EXPECT_EQ(endedWith(), QNWirelessWizController::ExitOther);
}

// What the USB tool's exit status makes of the wizard.
struct ZaviCase
{
    int result;
    // Given as 0 in the rows where the wizard ends; the test does not look at it then.
    int page;     // the page afterwards, when the wizard goes on
    int status;   // the exit status, -1 when the wizard goes on
};

// The fixture already derives from a GoogleTest class, so the parameter comes in through
// WithParamInterface and not through TestWithParam.
class ZaviResult : public TamsinController, public ::testing::WithParamInterface<ZaviCase>
{};

// With result 1 the wizard goes on: endedWith() stays -1, the page is UC2 and the window is
// visible again. With result 0 it ends with status 2, and the page is not checked.
TEST_P(ZaviResult, DecidesThePageOrTheEnd)
{
    const ZaviCase &c = GetParam();
    medium.setToolResult(c.result);
    start();
    toUC1();
    QSignalSpy finished(controller.get(), &QNWirelessWizController::zaviFinished);
    // Calls the step that a plugged-in device would trigger, so these cases need no device on the
    // virtual bus.
    controller->willStartNextButtonProcessConnectUSB(QStringLiteral("Norvale NV-2450DW"));
    ASSERT_NE(controller->zavi(), nullptr);
    EXPECT_TRUE(window->window()->isHidden()) << "the window is hidden while the tool runs";
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(endedWith(), c.status);
    if (c.status < 0) {
        EXPECT_EQ(getWindowName(window->windowCode()), getWindowName(c.page));
        EXPECT_TRUE(window->window()->isVisible());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Results, ZaviResult, ::testing::Values(
    ZaviCase{0, 0, 2},
    ZaviCase{2, 0, 2},
    ZaviCase{1, WinUC2, -1},
    ZaviCase{3, WinIN2, -1},    // like Back
    ZaviCase{7, WinUC1, -1}));  // hidden, then shown on the same page
// clang-format on

TEST_F(TamsinController, HandsTheModelNameToTheToolAsOneArgument)
{
    // clang-format off
    const struct { const char *model; bool wirelessBox; QStringList expected; } cases[] = {
        {"Norvale NV-2450DW",          false, {"-modelNorvale NV-2450DW"}},
        {"Norvale \"NV\" 2450 'x' $HOME", true,  {"-modelNorvale \"NV\" 2450 'x' $HOME", "-rocket"}},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The wireless box setting is what adds "-rocket" as a second argument after the model.
        ASSERT_TRUE(medium.setWirelessBox(c.wirelessBox));
        start();
        toUC1();
        QSignalSpy finished(controller.get(), &QNWirelessWizController::zaviFinished);
        controller->willStartNextButtonProcessConnectUSB(QString::fromUtf8(c.model));
        ASSERT_TRUE(finished.wait(10000));
        // "-model" and the name form one list element with no space between them. Spaces, quotes
        // and $HOME must arrive unchanged, which would not hold if a shell took the command line
        // apart.
        EXPECT_EQ(medium.toolArguments(), c.expected) << c.model;
    }
}

TEST_F(TamsinController, StartsTheToolForThePluggedInDeviceAndGoesOnWhenItIsUnplugged)
{
    start();
    toUC1();
    EXPECT_FALSE(button(PageNext)->isEnabled()) << "only the device leads on from UC1";
    // Created before the device is attached, so that the end of the tool cannot be missed.
    QSignalSpy finished(controller.get(), &QNWirelessWizController::zaviFinished);
    QJsonObject printer = printerDescription(QStringLiteral("nv2450"), QStringLiteral("NV-2450DW"),
                                             QStringLiteral("S1"), 0x14200000);
    printer.insert(QStringLiteral("deviceID"), QStringLiteral("MFG:Norvale;MDL:NV-2450DW;CMD:PJL;"));
    attach(printer);
    ASSERT_TRUE(finished.wait(10000));
    // The manufacturer "Norvale" from the device description is not part of the argument; the
    // model alone is passed.
    EXPECT_EQ(medium.toolArguments(), QStringList{QStringLiteral("-modelNV-2450DW")});
    ASSERT_EQ(window->windowCode(), WinUC2);
    ASSERT_TRUE(bus().detach(QStringLiteral("nv2450")));
    // Unplugging is noticed through the bus and not within the detach call, so the page is polled
    // until it changes. Nobody clicks Next here.
    EXPECT_TRUE(waitFor([this] { return window->windowCode() == WinIN3; }));
    EXPECT_TRUE(ended->isEmpty());
}

TEST_F(TamsinController, GoesStraightOnWithoutTheToolUnderDebugNoZAVI)
{
    start({QStringLiteral("-debugNoZAVI")});
    toUC1();
    controller->willStartNextButtonProcessConnectUSB(QStringLiteral("Norvale NV-2450DW"));
    // No process is created, so there is no zaviFinished to wait for: the page has already changed
    // to UC2 when the call returns, as after tool result 1.
    EXPECT_EQ(controller->zavi(), nullptr);
    EXPECT_EQ(window->windowCode(), WinUC2);
    EXPECT_FALSE(medium.toolRan());
}

TEST_F(TamsinController, EndsWithStatus2WhenTheToolIsMissing)
{
    QFile::remove(medium.tool());
    start();
    toUC1();
    controller->willStartNextButtonProcessConnectUSB(QStringLiteral("Norvale NV-2450DW"));
    // The failed start is reported within the call itself, so the status can be read without
    // waiting.
    EXPECT_EQ(endedWith(), QNWirelessWizController::ExitOther);
}

// Records the pages the desktop is asked to open.
class PageRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it has to remain
    // a slot that takes one QUrl, in a class with Q_OBJECT.
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(TamsinController, OpensTheHelpPageOfTheLanguageOnlyOnTheAutomaticSetupPages)
{
    PageRecorder recorder;
    // Help pages are local files, so a handler for the "file" scheme catches them before a real
    // browser would open.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    start();
    for (const int code : {int(WinIN2), int(WinAS1_LCD), int(WinWA300), int(WinAS1_LED)}) {
        window->setWindowCode(code);
        window->displayWindow();
        controller->helpButtonProcess();
    }
    // The handler is removed before the recorder goes out of scope, since it refers to that
    // object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QUrl page = QUrl::fromLocalFile(bundlePath() +
                                          QStringLiteral("/Resources/Help/English/help_automatic_step.html"));
    // Four pages ask for help but only AS1_LCD and AS1_LED open it, hence the same address twice;
    // IN2 and WA300 add nothing.
    EXPECT_EQ(recorder.opened, (QList<QUrl>{page, page}));
    // The recorder would accept any address, so the presence of the help page in the bundle is
    // checked separately.
    EXPECT_TRUE(QFile::exists(page.toLocalFile()));
}

TEST_F(TamsinController, StepsThroughEveryWindowCodeInTheMessageBrowser)
{
    start({QStringLiteral("-debugWindowMessage")});
    WindowMessageBrowser *browser = controller->messageBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->nowWinName(), QStringLiteral("WinName = WA310"));
    EXPECT_NE(window->infoWindow(), nullptr);
    // The browser starts on WA310, and its first step must land on WA500. The loop counts the
    // codes up one by one, so it relies on them being consecutive as far as WA5100.
    for (int code = WinWA500; code <= WinWA5100; ++code) {
        browser->debugNextButton();
        EXPECT_EQ(browser->nowWinName(), QStringLiteral("WinName = ") + getWindowName(code));
    }
    browser->debugNextButton();
    EXPECT_EQ(window->windowCode(), WinWA5100) << "not past the last code";
    browser->debugBackButton();
    EXPECT_EQ(window->windowCode(), WinWA5000);
    // The page on display has to follow as well, not only the code held by the sequence.
    EXPECT_EQ(window->currentPage()->windowCode(), WinWA5000);
}

TEST_F(TamsinController, ProgramEndsWithStatus2WhenItCannotStart)
{
    // The program itself, on the medium copy without its model information: no window, status 2.
    QFile::remove(medium.path(QStringLiteral("Setup/ModelInfo.plist")));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(bundlePath() + QStringLiteral("/Tamsin"), {QStringLiteral("-installer")});
    // A program that stopped to show a message would still be running after 20 seconds and fail
    // here.
    ASSERT_TRUE(program.waitForFinished(20000)) << "it waits for nobody";
    // Checked before the exit code, which has a meaning only if the program did not crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), QNWirelessWizController::ExitOther);
}

TEST_F(TamsinController, FailsToStartWithoutTheMediumsModels)
{
    QFile::remove(medium.path(QStringLiteral("Setup/ModelInfo.plist")));
    // Built by hand because start() requires init() to succeed, while here it must return false.
    controller = std::make_unique<QNWirelessWizController>(QStringList{QStringLiteral("Tamsin")},
                                                           Bundle(bundlePath()));
    QSignalSpy spy(controller.get(), &QNWirelessWizController::terminateRequested);
    EXPECT_FALSE(controller->init());
    // Exactly one request to end is expected, and the assertion stops the test before the next
    // line could read from an empty spy.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), QNWirelessWizController::ExitOther);
}

#include "WizControllerTest.moc"
