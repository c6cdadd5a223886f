// The key input rule, edit by edit, and the validator on a real line edit.
#include "NotificationCenter.h"
#include "ScanToKeyTextFieldFormatt.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both ends of the range belong to it. The angle brackets are 60 and 62, well inside, so a range
// check alone would let them through.
TEST(KeyCharacters, AreAsciiFrom30To127ButAngleBrackets)
{
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::isCharactor(29));
    EXPECT_TRUE(ScanToKeyTextFieldFormatt::isCharactor(30));
    EXPECT_TRUE(ScanToKeyTextFieldFormatt::isCharactor(127));
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::isCharactor(128));
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::isCharactor(u'<'));
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::isCharactor(u'>'));
    // One bad character spoils the whole string. An empty string fails both the character check
    // and the length check, so a valid key has 1 to 15 characters.
    EXPECT_TRUE(ScanToKeyTextFieldFormatt::checkScanKeyIsCharacter("a Z~=1"));
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::checkScanKeyIsCharacter(""));
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::checkScanKeyIsCharacter(QString::fromUtf8("é")));
    EXPECT_TRUE(ScanToKeyTextFieldFormatt::checkScanKeyIsLength(QString(15, 'a')));
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::checkScanKeyIsLength(QString(16, 'a')));
    EXPECT_FALSE(ScanToKeyTextFieldFormatt::checkScanKeyIsLength(""));
}

// The text before the edit is not part of a row, because the rule has to judge from the new text,
// the caret and the old selection alone.
struct EditCase
{
    const char *what;
    const char *proposed;
    int caret;       // p, after the edit
    int selStart;    // o, before the edit
    int selLength;   // n, before the edit
    bool accepted;
    const char *posted;   // "" for none
};

// Without a selection the caret must move forward by exactly one: from 1 to 2 is accepted, from 0
// to 2 is a paste, from 2 to 1 a backspace and from 1 to 1 a forward delete. With a selection the
// edit passes whatever the text, even "<>".
class KeyEdit : public ::testing::TestWithParam<EditCase>
{};

TEST_P(KeyEdit, AcceptsSingleKeyCharactersAndClearedSelections)
{
    const auto &c = GetParam();
    // Records names in order of arrival, so a second or unexpected notification makes the
    // comparison fail too.
    QStringList posted;
    auto &center = NotificationCenter::defaultCenter();
    const auto enable = center.addObserver("notificationNextButtonEnable", nullptr,
                                           [&](const Notification &n) { posted << n.name; });
    const auto disable = center.addObserver("notificationNextButtonDisable", nullptr,
                                            [&](const Notification &n) { posted << n.name; });
    EXPECT_EQ(ScanToKeyTextFieldFormatt::isPartialStringValid(QString::fromUtf8(c.proposed), c.caret,
                                                              c.selStart, c.selLength),
              c.accepted)
        << c.what;
    // The center outlives this test and the observers hold a reference to a local list, so they
    // have to be removed before it goes.
    center.removeObserver(enable);
    center.removeObserver(disable);
    // The list is compared straight after the call, which means a notification has to be delivered
    // while the call is still running.
    EXPECT_EQ(posted, *c.posted ? QStringList{c.posted} : QStringList{}) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Edits, KeyEdit, ::testing::Values(
    EditCase{"first character", "a", 1, 0, 0, true, "notificationNextButtonEnable"},
    EditCase{"second character", "ab", 2, 1, 0, true, ""},
    EditCase{"inserted in the middle", "axb", 2, 1, 0, true, ""},
    EditCase{"angle bracket", "<", 1, 0, 0, false, ""},
    EditCase{"non-ASCII", "\xc3\xa9", 1, 0, 0, false, ""},
    EditCase{"sixteenth character", "aaaaaaaaaaaaaaaa", 16, 15, 0, false, ""},
    EditCase{"paste of two", "ab", 2, 0, 0, false, ""},
    EditCase{"backspace without selection", "a", 1, 2, 0, false, ""},
    EditCase{"forward delete without selection", "a", 1, 1, 0, false, ""},
    EditCase{"whole selection deleted", "", 0, 0, 3, true, "notificationNextButtonDisable"},
    EditCase{"selection replaced by anything", "<>", 2, 0, 3, true, ""}));
// clang-format on

// The validator learns each edit's selection from the line edit itself.
TEST(KeyLineEdit, TypingPastingAndClearingThroughTheValidator)
{
    QLineEdit edit;
    ScanToKeyTextFieldFormatt formatter(&edit);
    formatter.watch(&edit);
    edit.show();
    int enables = 0;
    int disables = 0;
    auto &center = NotificationCenter::defaultCenter();
    const auto enable =
        center.addObserver("notificationNextButtonEnable", nullptr, [&](const Notification &) { ++enables; });
    const auto disable = center.addObserver("notificationNextButtonDisable", nullptr,
                                            [&](const Notification &) { ++disables; });

    // The refused "<" does not stop the keys after it. Only "a" fills an empty field, so three
    // accepted characters give one enable.
    QTest::keyClicks(&edit, "ab<c");
    EXPECT_EQ(edit.text(), "abc");
    EXPECT_EQ(enables, 1);
    // Three characters are there already, so 12 of the 20 fit under the limit of 15 and the other
    // 8 are refused.
    QTest::keyClicks(&edit, QString(20, 'x'));
    EXPECT_EQ(edit.text(), "abc" + QString(12, 'x'));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text().size(), 15);   // no deleting without a selection

    // The same key that was refused a moment ago now works, because all 15 characters are
    // selected. Emptying the field posts the single disable.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(disables, 1);

    // Two characters at once move the caret from 0 to 2, so the paste is refused even though each
    // of them would be allowed when typed.
    QGuiApplication::clipboard()->setText("pq");
    edit.paste();
    EXPECT_EQ(edit.text(), "");
    // The field is empty again, so the next character counts as a first one and posts a second
    // enable.
    QTest::keyClicks(&edit, "k");
    EXPECT_EQ(edit.text(), "k");
    EXPECT_EQ(enables, 2);
    // Both observers refer to the local counters and would outlive them in the shared center.
    center.removeObserver(enable);
    center.removeObserver(disable);
}

}   // namespace
