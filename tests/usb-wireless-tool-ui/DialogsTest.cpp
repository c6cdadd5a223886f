/*
 * Makes the tool's dialogs one at a time and checks their texts, the value a modal run returns and
 * where they land on the screen. The tables hold factories instead of dialogs, so a widget comes
 * into being only inside a running test, with that test's main window as its parent. Button tests
 * queue the click first and then enter the modal run, which returns the response to compare. The
 * progress dialog is the exception: it is shown without blocking and goes only through its own
 * close call. Placement is checked against the primary screen's real geometry.
 */
#include "ZAVI9901Controller.h"
#include "ZAVI9902Controller.h"
#include "ZAVI9903Controller.h"
#include "ZAVI9904Controller.h"
#include "ZAVI9905Controller.h"
#include "ZAVI9906Controller.h"
#include "ZaviFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

using DialogsTest = ZaviTest;

struct DialogCase
{
    // Used both as the trace label and as the name given to saveScreen, so the three ZAVI9904
    // cases differ by a suffix.
    const char *name;
    // Returns the base type so that one loop can treat all dialogs alike; the concrete constructor
    // arguments, such as the key error code, stay inside the lambda.
    std::function<std::unique_ptr<ZAVIDialog>(QWidget *)> make;
    // Expected in the dialog's own heading label, not in the window title, which is the same for
    // all cases. Empty for ZAVI9906.
    QString title;
    QString text;
};

// The message of each dialog, composed in its order from the English table.
const std::vector<DialogCase> &dialogCases()
{
    // Some literals are cut right after \x93 because a hex escape swallows every hex digit that
    // follows it: joined up, the 9 and the F would become part of the escape instead of text.
    static const std::vector<DialogCase> cases = {
        {"ZAVI9901-cancel", [](QWidget *w) { return std::make_unique<ZAVI9901Controller>(w); },
         "Cancel the wireless setup?",
         "The printer's wireless settings have not been changed yet.\n"
         "If you exit now, the printer keeps its current settings.\n\n"
         "To go on with the setup, click Resume.\nTo quit the setup, click Exit."},
        {"ZAVI9902-attention",
         [](QWidget *w) { return std::make_unique<ZAVI9902Controller>("<b>Caf\xc3\xa9</b>", w); },
         "This network is not secured",
         "Data on this network is sent without encryption.\n"
         "Others nearby may be able to read what your printer sends and receives.\n"
         "Click OK to use this network anyway, or Cancel to choose another one."},
        {"ZAVI9903-usb-error", [](QWidget *w) { return std::make_unique<ZAVI9903Controller>(w); },
         "The printer cannot be reached",
         "The computer could not talk to the printer over the USB cable.\n\n\n"
         "Check that the printer is switched on and connected to this computer with the USB cable, then try "
         "again."},
        {"ZAVI9904-length", [](QWidget *w) { return std::make_unique<ZAVI9904Controller>(0, w); },
         "The network key has the wrong length",
         "5 or 13 characters (letters, digits and symbols), or\n10 or 26 hexadecimal digits (0\xe2\x80\x93"
         "9 and A\xe2\x80\x93"
         "F).\n\n"
         "You find the key in your wireless router's settings.\nPlease enter it again."},
        {"ZAVI9904-hexadecimal", [](QWidget *w) { return std::make_unique<ZAVI9904Controller>(1, w); },
         "The network key contains characters that are not allowed",
         "Use only the digits 0 to 9\nand the letters A to F.\n\n"
         "You find the key in your wireless router's settings.\nPlease enter it again."},
        {"ZAVI9904-psk", [](QWidget *w) { return std::make_unique<ZAVI9904Controller>(2, w); },
         "The network key has the wrong length",
         "A WPA network key has 8 to 63 characters. Please check the key "
         "and enter it again."},
        {"ZAVI9906-option", [](QWidget *w) { return std::make_unique<ZAVI9906Controller>(w); }, "",
         "This printer's wireless LAN is not available.\n\n\n"
         "Connect the printer with a USB cable or to a wired network instead."},
    };
    return cases;
}

TEST_F(DialogsTest, ShowTheirMessagesInOrderAsPlainText)
{
    // Declared before the dialogs, so each dialog is destroyed by its unique_ptr first and has
    // left its parent when the parent deletes its children.
    QWidget main;
    main.resize(640, 480);
    main.show();
    for (const DialogCase &c : dialogCases()) {
        // The checks sit in a loop and share their line numbers; the trace tells which dialog
        // failed.
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZAVIDialog> dialog = c.make(&main);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Wireless Setup over USB"));
        EXPECT_EQ(dialog->mTitle->text(), c.title);
        EXPECT_EQ(dialog->mText->text(), c.text);
        // Placed before the picture is taken.
        setPopupWindowPostion(dialog.get(), &main);
        saveScreen(dialog.get(), QString::fromLatin1(c.name));
        dialog->close();
    }
}

// A network name may contain markup characters. A QLabel left on automatic format would show this
// one as a bold word without its tags, so both the format and the untouched text are checked.
TEST_F(DialogsTest, ShowTheNetworkNameAsItCame)
{
    ZAVI9902Controller attention(QString::fromUtf8("<b>Caf\xc3\xa9</b>"), nullptr);
    EXPECT_EQ(attention.mSSID->textFormat(), Qt::PlainText);
    EXPECT_EQ(attention.mSSID->text(), QString::fromUtf8("<b>Caf\xc3\xa9</b>"));
    EXPECT_EQ(attention.mNameOfSSID->text(), QStringLiteral("Network name:"));
}

TEST_F(DialogsTest, InvalidKeyDialogLeavesUnknownCodesAndTheKeyLengthSubtitleEmpty)
{
    ZAVI9904Controller psk(ZAVI9904Controller::PreSharedKeyLength, nullptr);
    EXPECT_EQ(psk.mSubTitle->text(), QString());
    // The dialog is never shown here, so isVisible() would be false for any label; isHidden()
    // tells that this label was hidden explicitly.
    EXPECT_TRUE(psk.mSubTitle->isHidden());
    ZAVI9904Controller wep(ZAVI9904Controller::WrongLength, nullptr);
    EXPECT_EQ(wep.mSubTitle->text(), QStringLiteral("A WEP network key must be one of these:"));
    // 7 lies outside the codes 0, 1 and 2 used in the table above. The three texts are joined
    // because the sum is empty only if each of them is.
    ZAVI9904Controller unknown(7, nullptr);
    EXPECT_EQ(unknown.mTitle->text() + unknown.mSubTitle->text() + unknown.mText->text(), QString());
}

struct ButtonCase
{
    const char *what;
    std::function<std::unique_ptr<ZAVIDialog>(QWidget *)> make;
    // Fetches the button from the finished dialog, since it does not exist yet when the table is
    // built.
    std::function<QPushButton *(ZAVIDialog *)> button;
    // Either one of the responses shared through ZAVIDialog or a dialog's own value, such as
    // kExit.
    int response;
};

// googletest finds this by argument lookup when it prints a parameter; without it a failure would
// show the struct as raw bytes.
void PrintTo(const ButtonCase &c, std::ostream *os)
{
    *os << c.what;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one of ZaviTest.
class DialogButtons : public ZaviTest, public ::testing::WithParamInterface<ButtonCase>
{};

TEST_P(DialogButtons, EndTheModalRunWithTheirResponse)
{
    const ButtonCase &c = GetParam();
    QWidget main;
    main.resize(640, 480);
    main.show();
    std::unique_ptr<ZAVIDialog> dialog = c.make(&main);
    QPushButton *button = c.button(dialog.get());
    // A zero timer fires only once an event loop runs, which here is the one inside runModal.
    // Clicking directly would come before the loop, and a click placed after runModal would never
    // be reached.
    QTimer::singleShot(0, button, &QPushButton::click);
    EXPECT_EQ(dialog->runModal(), c.response) << c.what;
    EXPECT_FALSE(dialog->isVisible());
}

// Turns a pointer to a button field into a getter that takes the base type. The cast is unchecked,
// so a row must name the same class in its factory and in its field.
template <class Dialog>
std::function<QPushButton *(ZAVIDialog *)> member(QPushButton *Dialog::*field)
{
    return [field](ZAVIDialog *d) { return static_cast<Dialog *>(d)->*field; };
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Responses, DialogButtons, ::testing::Values(
    ButtonCase{"cancel: Resume", [](QWidget *w) { return std::make_unique<ZAVI9901Controller>(w); }, member(&ZAVI9901Controller::mResumeButton), ZAVIDialog::kModalResponseAbort},
    ButtonCase{"cancel: Exit", [](QWidget *w) { return std::make_unique<ZAVI9901Controller>(w); }, member(&ZAVI9901Controller::mExitButton), ZAVI9901Controller::kExit},
    ButtonCase{"attention: OK", [](QWidget *w) { return std::make_unique<ZAVI9902Controller>("Open", w); }, member(&ZAVI9902Controller::mOKButton), ZAVIDialog::kModalResponseStop},
    ButtonCase{"attention: Cancel", [](QWidget *w) { return std::make_unique<ZAVI9902Controller>("Open", w); }, member(&ZAVI9902Controller::mCancelButton), ZAVIDialog::kModalResponseAbort},
    ButtonCase{"USB error: OK", [](QWidget *w) { return std::make_unique<ZAVI9903Controller>(w); }, member(&ZAVI9903Controller::mButton), ZAVIDialog::kModalResponseAbort}));
// clang-format on

TEST_F(DialogsTest, EscapeOnTheAttentionDialogStaysLikeCancel)
{
    QWidget main;
    main.resize(640, 480);
    main.show();
    ZAVI9902Controller attention(QStringLiteral("Open"), &main);
    // QDialog answers the Escape key with reject(), so calling the slot stands in for the key
    // press. The expected response is the one the Cancel button gives in the table above.
    QTimer::singleShot(0, &attention, &QDialog::reject);
    EXPECT_EQ(attention.runModal(), ZAVIDialog::kModalResponseAbort);
}

TEST_F(DialogsTest, ProgressDialogCannotBeClosedWhileItsJobRuns)
{
    QWidget main;
    main.resize(640, 480);
    main.show();
    // The code passed in selects the message: ZAVI301 gives the search for networks, ZAVI202 the
    // sending of the settings.
    ZAVI9905Controller scan(QStringLiteral("ZAVI301"), &main);
    ZAVI9905Controller setting(QStringLiteral("ZAVI202"), &main);
    EXPECT_EQ(scan.text(),
              QString::fromUtf8(
                  "The printer is looking for wireless networks. This can take a minute\xe2\x80\xa6"));
    EXPECT_EQ(setting.text(),
              QString::fromUtf8("The settings are being sent to the printer. Please wait\xe2\x80\xa6"));
    // Returns while the dialog is still up, unlike runModal, so the test can go on and try to
    // close it.
    scan.showWindow();
    ASSERT_TRUE(scan.isVisible());
    EXPECT_TRUE(scan.isModal() || scan.windowModality() != Qt::NonModal);
    saveScreen(&scan, QStringLiteral("ZAVI9905-scan"));
    // The two ways a user could dismiss it, Escape and the window's close button, must both have
    // no effect; only closeWindow() takes it down.
    scan.reject();
    scan.close();
    EXPECT_TRUE(scan.isVisible());
    scan.closeWindow();
    EXPECT_FALSE(scan.isVisible());
}

struct PlacementCase
{
    const char *what;
    // Relative to the screen's top left as well; the test moves it to where the primary screen
    // begins.
    QRect main;
    int dialogWidth;
    QPoint expected;   // relative to the screen's top left; x of -1 means the right edge
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.what;
}

class DialogPlacement : public ZaviTest, public ::testing::WithParamInterface<PlacementCase>
{};

// With a dialog height of 200, the first case gives x = 100 + (600 - 440) / 2 = 180 and y = 100 +
// (400 - 200) / 2 = 200. The left one would start at -300 - 70 = -370 and is moved to 0. The right
// one would span 430 to 870 and is expected at the right edge, so the screen must be narrower than
// 870. Only x is limited: the last case stays at y = 700 + 100 = 800.
TEST_P(DialogPlacement, CentresOverTheWindowAndKeepsItOnScreenSideways)
{
    const PlacementCase &c = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget main;
    main.setGeometry(c.main.translated(screen.topLeft()));
    main.show();
    ZAVI9903Controller dialog(&main);
    // A fixed size keeps the expected position independent of fonts and of the dialog's layout.
    dialog.setFixedSize(c.dialogWidth, 200);
    setPopupWindowPostion(&dialog, &main);
    // The width is used because QRect::right() is one less than left plus width.
    const int x = c.expected.x() < 0 ? screen.width() - c.dialogWidth : c.expected.x();
    EXPECT_EQ(dialog.pos() - screen.topLeft(), QPoint(x, c.expected.y())) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Frames, DialogPlacement, ::testing::Values(
    PlacementCase{"centred", {100, 100, 600, 400}, 440, {180, 200}},
    PlacementCase{"wider than the room to the right", {500, 100, 300, 400}, 440, {-1, 200}},
    PlacementCase{"past the left edge", {-300, 100, 300, 400}, 440, {0, 200}},
    PlacementCase{"below the screen stays below", {100, 700, 600, 400}, 440, {180, 800}}));
// clang-format on

}   // namespace
