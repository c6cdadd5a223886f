/*
 * Checks the message boxes that MessageSheet opens over a window: their parent, modality and plain
 * text, and the answer they give. Most tests call open() on a field inside a shown window with a
 * callback that appends to a shared list, then press a button or close the sheet and compare the
 * list. An answer is a button's index in the caller's order, and -1 stands for a box closed
 * through its sheet. The exec() tests block in a nested event loop, so their actions are queued
 * beforehand.
 */
#include "MessageSheet.h"
#include "UiTestSupport.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The second member, the title, is empty, so the window's title is expected on the box. The texts
// hold markup and an entity to show whether they are taken literally. The button order fixes the
// answers: OK is 0, Cancel 1 and Web 2.
const Message threeButtons{QMessageBox::Warning,
                           {},
                           QStringLiteral("<b>Printer</b> says hello"),
                           QStringLiteral("<i>Model</i> &amp; more"),
                           {{QStringLiteral("OK"), QMessageBox::AcceptRole},
                            {QStringLiteral("Cancel"), QMessageBox::RejectRole},
                            {QStringLiteral("Web"), QMessageBox::HelpRole}}};

// Finds a button by its text, because the box may order its buttons by role and platform rather
// than as given. Returns null when no text matches.
QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == text)
            return static_cast<QPushButton *>(button);
    return nullptr;
}

class MessageSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = showWindow(QStringLiteral("Set-up"));
        ASSERT_TRUE(window);
        // Sheets are opened from this field rather than from the window, so the tests also cover
        // the climb to the top-level window. The layout hands the field to the window.
        field = new QLineEdit;
        window->layout()->addWidget(field);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    // Answers in the order they came, so a comparison with a one-element list also proves that
    // nothing was reported twice.
    std::vector<int> answers;
    // The callback keeps a pointer to the fixture and must not be called after the test has ended.
    MessageSheet::Done record()
    {
        return [this](int button) { answers.push_back(button); };
    }
};

TEST_F(MessageSheetTest, OpensWindowModalAboveTheTopLevelWindowWithPlainText)
{
    MessageSheet sheet;
    QMessageBox *box = sheet.open(field, threeButtons);
    // The native window handle checked below, and the picture, need the box to be on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    saveScreen(box, QStringLiteral("MessageSheet"));

    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_TRUE(box->isWindow());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(box->windowHandle());
    EXPECT_EQ(box->windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Set-up"));
    EXPECT_EQ(box->defaultButton(), buttonNamed(box, QStringLiteral("OK")));

    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    int texts = 0;
    for (const QLabel *label : labels) {
        // The box may hold other labels, such as the one for its icon, so just the two given texts
        // are checked.
        if (label->text() != threeButtons.text && label->text() != threeButtons.informativeText)
            continue;
        ++texts;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    // Without this count the loop would pass even if neither text was found.
    EXPECT_EQ(texts, 2);
}

TEST_F(MessageSheetTest, TakesTheGivenTitleOverTheWindows)
{
    MessageSheet sheet;
    Message message = threeButtons;
    message.title = QStringLiteral("Firmware");
    EXPECT_EQ(sheet.open(field, message)->windowTitle(), QStringLiteral("Firmware"));
}

struct AnswerCase
{
    const char *press;   // a button's text, or "Esc"
    int expected;        // index in the caller's order
};

// Adds the parameter to the existing fixture, so SetUp() and record() serve these cases too.
class MessageSheetAnswer : public MessageSheetTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(MessageSheetAnswer, ReportsTheButtonInTheCallersOrder)
{
    const AnswerCase &c = GetParam();
    MessageSheet sheet;
    QMessageBox *box = sheet.open(field, threeButtons, record());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    // Both ways are delivered synchronously, so the answer is in the list as soon as they return.
    if (QByteArray(c.press) == "Esc")
        QTest::keyClick(box, Qt::Key_Escape);
    else
        buttonNamed(box, QString::fromLatin1(c.press))->click();
    EXPECT_EQ(answers, std::vector<int>{c.expected}) << c.press;
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(sheet.current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MessageSheetAnswer,
                         ::testing::Values(AnswerCase{"OK", 0}, AnswerCase{"Cancel", 1}, AnswerCase{"Web", 2},
                                           AnswerCase{"Esc", 1}));   // Esc answers with the reject role

TEST_F(MessageSheetTest, TracksTheOpenBoxUntilItIsGone)
{
    MessageSheet sheet;
    EXPECT_FALSE(sheet.isOpen());
    // Turns null by itself when the box is deleted, which the last check relies on.
    QPointer<QMessageBox> box = sheet.open(field, threeButtons, record());
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.current(), box);

    sheet.close();
    EXPECT_FALSE(sheet.isOpen());
    // Closing through the sheet counts as an answer, reported as -1 before close() returns.
    EXPECT_EQ(answers, std::vector<int>{-1});
    // The box may be deleted through a deferred delete event, and no event loop runs around the
    // test to deliver it, so it is flushed by hand.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

TEST_F(MessageSheetTest, ClosesTheOpenBoxBeforeOpeningAnother)
{
    MessageSheet sheet;
    QMessageBox *first = sheet.open(field, threeButtons, record());
    QMessageBox *second = sheet.open(field, threeButtons, record());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(sheet.current(), second);
    // One entry, from the first box; the second is still open and has not answered.
    EXPECT_EQ(answers, std::vector<int>{-1});
}

TEST_F(MessageSheetTest, ClosesWithoutReportingWhenTheTrackerGoes)
{
    QPointer<QMessageBox> box;
    {
        MessageSheet sheet;
        box = sheet.open(field, threeButtons, record());
    }
    // Destroying the sheet may delete the box at once or hide it and leave the deletion for later;
    // both are accepted.
    EXPECT_TRUE(box.isNull() || !box->isVisible());
    EXPECT_TRUE(answers.empty());
}

TEST_F(MessageSheetTest, ClosesWithTheWindowWithoutReporting)
{
    MessageSheet sheet;
    sheet.open(field, threeButtons, record());
    // Deletes the box and the field along with the window. The sheet outlives them, so it must
    // notice that its box is gone and must not call back.
    window.reset();
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_TRUE(answers.empty());
}

TEST_F(MessageSheetTest, ExecWaitsForTheAnswer)
{
    // exec() does not return until it has an answer, so the click is queued first and runs from
    // the nested event loop. The Web button is third, hence the 2 below.
    QTimer::singleShot(0, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->parentWidget(), window.get());
        // A box run through exec() blocks the whole application, whereas open() blocks just its
        // window.
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        buttonNamed(box, QStringLiteral("Web"))->click();
    });
    EXPECT_EQ(MessageSheet::exec(field, threeButtons), 2);
}

TEST_F(MessageSheetTest, ExecAnswersNothingWhenItsWindowGoes)
{
    // The window and its box are deleted while exec() is still waiting inside it, so exec() must
    // find its way out without the box and return -1.
    QTimer::singleShot(0, [this] { window.reset(); });
    EXPECT_EQ(MessageSheet::exec(field, threeButtons), -1);
}

TEST(MessageSheetWithoutWindow, IsApplicationModal)
{
    // A precondition: a window left active by an earlier test would stop this one here.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    MessageSheet sheet;
    QMessageBox *box = sheet.open(nullptr, threeButtons);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    sheet.close();
}

}   // namespace
