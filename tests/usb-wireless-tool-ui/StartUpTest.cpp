// The tool's start: the arguments, the model and wireless-option checks, one instance per
// session and the window's first screen and place.
#include "ZAVIMainController.h"
#include "ZAVIWindow.h"
#include "ZAVIWindowController.h"
#include "ZaviFixture.h"

#include "ProgressSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Used for the attached device and for the -model argument alike; the lookup finds the printer
// only if the two agree.
const QString kModel = QStringLiteral("Fabrikam WL-100");

// Manual time that holds every thread but the main one when it first asks for the time, until the
// test releases it: a device exchange of the start-up lookup stays unfinished meanwhile.
class HeldClock : public ManualClock
{
public:
    std::chrono::steady_clock::time_point now() const override
    {
        // The main thread must not wait here: it runs the event loop in which the test makes its
        // checks and calls release().
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            // The wait gives the mutex up while it sleeps, so release() can take it. The predicate
            // covers a release that came before the wait began and wake-ups without cause.
            std::unique_lock lock(mutex);
            // Bounded, so a test that never releases fails instead of hanging.
            freed.wait_for(lock, 10s, [this] { return released; });
        }
        return ManualClock::now();
    }
    void release()
    {
        {
            // The inner block ends the lock before the waiting threads are woken, so they do not
            // wake only to block on it.
            std::lock_guard lock(mutex);
            released = true;
        }
        freed.notify_all();
    }

private:
    // Mutable because now() is const and still has to lock and wait.
    mutable std::mutex mutex;
    mutable std::condition_variable freed;
    bool released = false;
};

// Finds the window by its object name among the top-level widgets, since the start-up code hands
// out no pointer to it. Null means that none is visible at the moment.
ProgressSheet *visibleStartUpProgress()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("ZAVIStartUp") && widget->isVisible())
            return qobject_cast<ProgressSheet *>(widget);
    return nullptr;
}

class StartUp : public ZaviTest
{
protected:
    void attachWireless(const QJsonObject &wireless)
    {
        QJsonObject description = printerDescription("wireless", kModel, "W1", 0x01100000);
        description["wireless"] = wireless;
        attach(description);
    }
    static QStringList args(std::initializer_list<const char *> list)
    {
        // The first entry stands where a program's own path stands, so the options begin at index
        // 1.
        QStringList arguments = {QStringLiteral("/media/Tamsin.app/Resources/Zavi.app/Zavi")};
        for (const char *argument : list)
            arguments.append(QString::fromUtf8(argument));
        return arguments;
    }
};

TEST_F(StartUp, WithoutAModelArgumentAlertsAndEndsWithZero)
{
    // Has to be arranged first: the alert is modal, and init() does not return until it is
    // answered.
    clickInNextDialog("model-alert", "Abort");
    ZAVIMainController controller(args({"-title", "-rocket"}));
    EXPECT_EQ(controller.init(), 0);
    EXPECT_EQ(answeredDialogs, QStringList{QStringLiteral("Model Parameter ERROR")});
    // An ended start leaves no window controller behind, so callers must look at the result of
    // init() before using it.
    EXPECT_FALSE(controller.windowController());
}

TEST_F(StartUp, DeviceWithoutWirelessOptionShowsItsDialogAndEndsWithZero)
{
    attachWireless({{"option", "0"}});
    // The check runs while the dialog is open, which proves that the progress window went away
    // before the dialog came and not merely by the end of init().
    answerNextDialog("wireless-option", [](QWidget *dialog) {
        EXPECT_FALSE(visibleStartUpProgress()) << "the lookup's progress window is still open";
        dialog->findChild<QPushButton *>()->click();
    });
    // The pointer from constData() lives until the end of this declaration, long enough because
    // args() copies the text.
    ZAVIMainController controller(args({QStringLiteral("-model%1").arg(kModel).toUtf8().constData()}));
    EXPECT_EQ(controller.init(), 0);
    // Must stop the test on failure, as the next check reads the first entry.
    ASSERT_EQ(answeredDialogs.size(), 1);
    EXPECT_TRUE(
        answeredDialogs[0].startsWith(QStringLiteral("This printer's wireless LAN is not available.")));
}

TEST_F(StartUp, AbsentDeviceStillStartsTheWizard)
{
    // No printer is attached. The model is all the text after "-model", spaces included, and an
    // empty result of init() means that the program goes on.
    ZAVIMainController controller(args({"-modelNobody 1"}));
    EXPECT_EQ(controller.init(), std::nullopt);
    EXPECT_EQ(controller.targetModelName(), QStringLiteral("Nobody 1"));
}

TEST_F(StartUp, ShowsWhatItDoesWhileTheLookupRunsAndThenTheWizard)
{
    attachWireless({});
    // Declared before the controller, so it is destroyed after it and the controller does not
    // outlive the clock it uses.
    HeldClock held;
    Clock::setCurrent(&held);
    ZAVIMainController controller(
        args({QStringLiteral("-model%1").arg(kModel).toUtf8().constData(), "-title"}));

    QElapsedTimer sinceStart;
    qint64 shownAfter = -1;
    QTimer poll;
    poll.setInterval(5);
    // init() does not return while the lookup is held, so all checks on the running start happen
    // in this timer, inside init().
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ProgressSheet *progress = visibleStartUpProgress();
        if (!progress) {
            // A way out if the progress window does not come: after two seconds the lookup is let
            // go, init() ends, and shownAfter is still -1, which fails the check below.
            if (sinceStart.elapsed() > 2000) {
                poll.stop();
                held.release();
            }
            return;
        }
        // Stopped before the checks, because they process events themselves and the timer would
        // otherwise start this block again in the middle.
        poll.stop();
        shownAfter = sinceStart.elapsed();
        EXPECT_EQ(progress->windowTitle(), QStringLiteral("Wireless Setup over USB"));
        EXPECT_EQ(progress->text(), QStringLiteral("Looking for the printer on the USB cable…"));
        saveScreen(progress, QStringLiteral("start-up"));
        ZAVIWindow &window = controller.windowController()->window();
        EXPECT_FALSE(window.isVisible());
        // Neither the close button nor Esc ends it while the lookup runs.
        progress->close();
        QTest::keyClick(progress, Qt::Key_Escape);
        EXPECT_TRUE(progress->isVisible());
        // A second start meanwhile brings this window forward, not a wizard window without a screen.
        ZAVIMainController second(args({"-modelXY"}));
        EXPECT_EQ(second.init(), 0);
        // Gives the first start time to react to the second one before the test looks at which
        // window is in front.
        pumpEvents(300);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(progress->isVisible());
        // Lets the lookup finish, and with it the init() call that is waiting further down.
        held.release();
    });
    sinceStart.start();
    poll.start();
    EXPECT_EQ(controller.init(), std::nullopt);
    EXPECT_GE(shownAfter, 0) << "no progress window while the lookup ran";
    EXPECT_LT(shownAfter, 1000);
    // The progress window must be gone when init() returns; the wizard window gets its first
    // screen only with the call that follows.
    EXPECT_FALSE(visibleStartUpProgress());
    controller.applicationDidFinishLaunching();
    EXPECT_EQ(controller.windowController()->window().nowCode(), QStringLiteral("ZAVI101"));
}

struct ArgumentCase
{
    QStringList arguments;
    QString model;
    // ZAVI101 needs the exact argument "-title"; otherwise the wizard begins at ZAVI301.
    QString firstScreen;
};

void PrintTo(const ArgumentCase &c, std::ostream *os)
{
    *os << c.arguments.join(' ').toStdString();
}

class StartArguments : public StartUp, public ::testing::WithParamInterface<ArgumentCase>
{};

TEST_P(StartArguments, GiveTheModelAndTheFirstScreen)
{
    const ArgumentCase &c = GetParam();
    ZAVIMainController controller(QStringList{QStringLiteral("Zavi")} + c.arguments);
    ASSERT_EQ(controller.init(), std::nullopt);
    EXPECT_EQ(controller.targetModelName(), c.model);
    EXPECT_EQ(controller.windowController()->defaultWindowCode(), c.firstScreen);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arguments, StartArguments, ::testing::Values(
    ArgumentCase{{"-modelXY-1234", "-title"}, "XY-1234", "ZAVI101"},
    ArgumentCase{{"-rocket", "-modelXY-1234"}, "XY-1234", "ZAVI301"},
    ArgumentCase{{"-model", "XY-1234"}, "", "ZAVI301"},            // two arguments: an empty model name
    ArgumentCase{{"-modelA", "-modelB", "-Title"}, "A", "ZAVI301"},  // the first wins; -title is exact
    ArgumentCase{{"-debug", "-Adhoc", "-modelXY-1234"}, "XY-1234", "ZAVI301"}));
// clang-format on

struct OriginCase
{
    // The text that follows "-x" or "-y". Empty means that the option came alone, and no value
    // that it was not given.
    std::optional<QString> parameter;
    // No value means centred, which is different from 0, the edge of the screen.
    std::optional<double> origin;
};

void PrintTo(const OriginCase &c, std::ostream *os)
{
    *os << (c.parameter ? '"' + c.parameter->toStdString() + '"' : std::string("none"));
}

class OriginArgument : public ::testing::TestWithParam<OriginCase>
{};

TEST_P(OriginArgument, DropsTheSeparatorAndReadsANumber)
{
    // The first character is dropped whatever it is, so "=120" and ":12.5" both work. What remains
    // and is no number counts as 0: "=abc" becomes "abc" and then 0.0.
    EXPECT_EQ(ZAVIMainController::originOfParameter(GetParam().parameter), GetParam().origin);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, OriginArgument, ::testing::Values(
    OriginCase{"=120", 120.0},
    OriginCase{":12.5", 12.5},
    OriginCase{"=abc", 0.0},
    OriginCase{"=", 0.0},          // a single character: origin 0
    OriginCase{"", std::nullopt},  // just "-x": centred
    OriginCase{std::nullopt, std::nullopt}));
// clang-format on

TEST_F(StartUp, PlacesTheWindowAtTheGivenOriginOrCentresIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        // Each controller lives in a block of its own. While the first existed, a second init()
        // would take it for the running tool and return 0.
        ZAVIMainController controller(args({"-modelXY", "-x=100", "-y=200", "-title"}));
        ASSERT_EQ(controller.init(), std::nullopt);
        controller.applicationDidFinishLaunching();
        ZAVIWindow &window = controller.windowController()->window();
        // The given origin counts from the corner of the primary screen, and it is the window's
        // frame, not its content, that is placed there.
        EXPECT_EQ(window.frameGeometry().topLeft() - screen.topLeft(), QPoint(100, 200));
        EXPECT_EQ(window.nowCode(), QStringLiteral("ZAVI101"));
        saveScreen(&window, QStringLiteral("ZAVI101"));
    }
    {
        ZAVIMainController controller(args({"-modelXY", "-x", "-y=7", "-title"}));
        ASSERT_EQ(controller.init(), std::nullopt);
        controller.applicationDidFinishLaunching();
        const QRect frame = controller.windowController()->window().frameGeometry();
        // Half of the free width, rounded: on a screen 1920 wide, a frame of 701 leaves 1219, so
        // it starts at 610. The two axes are independent, as y is given here and x is not.
        EXPECT_EQ(frame.x() - screen.x(), qRound((screen.width() - frame.width()) * 0.5));
        EXPECT_EQ(frame.y() - screen.y(), 7);
    }
}

TEST_F(StartUp, WelcomeScreenShowsTheVersions)
{
    ZAVIMainController controller(args({"-modelXY", "-title"}));
    ASSERT_EQ(controller.init(), std::nullopt);
    controller.applicationDidFinishLaunching();
    ZAVIWindow &window = controller.windowController()->window();
    EXPECT_EQ(window.mMainWindowTitle->text(), QStringLiteral("Welcome"));
    EXPECT_FALSE(window.mMainWindowBackButton->isVisible());
    EXPECT_FALSE(window.mMainWindowHelpButton->isVisible());
    EXPECT_TRUE(window.mMainWindowNextButton->isEnabled());
    // The labels are found by object name, so renaming them breaks this test. Joined, both texts
    // are checked in one comparison.
    const QString texts = window.findChild<QLabel *>("mProgramVersion")->text() + "|" +
                          window.findChild<QLabel *>("mResourceVersion")->text();
    EXPECT_EQ(texts, QStringLiteral("Program Version: 0.1(1)|Resource Version: 1.0.0"));
}

TEST_F(StartUp, ASecondStartRaisesTheFirstAndEndsWithZero)
{
    ZAVIMainController first(args({"-modelXY", "-title"}));
    ASSERT_EQ(first.init(), std::nullopt);
    first.applicationDidFinishLaunching();
    ZAVIWindow &window = first.windowController()->window();
    // Minimised and hidden as well, so the second start has to undo both to bring the window back.
    window.showMinimized();
    window.hide();
    ASSERT_FALSE(window.isVisible());

    ZAVIMainController second(args({"-modelXY", "-title"}));
    EXPECT_EQ(second.init(), 0);
    EXPECT_FALSE(second.windowController());
    // The window reacts through the event loop, so it need not be visible as soon as the second
    // init() returns.
    EXPECT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(StartUp, TheNextStartAfterTheFirstEndedRunsAgain)
{
    {
        // The block ends the first controller, and its destruction is what must free the place for
        // the next start.
        ZAVIMainController first(args({"-modelXY"}));
        ASSERT_EQ(first.init(), std::nullopt);
    }
    ZAVIMainController next(args({"-modelXY"}));
    EXPECT_EQ(next.init(), std::nullopt);
}

}   // namespace
