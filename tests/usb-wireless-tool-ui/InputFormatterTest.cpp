/*
 * Checks which edits a formatter lets into a text field, first by judging pairs of old and new
 * text directly, then through a real QLineEdit. In the table, type 1 counts characters and refuses
 * newly inserted non-ASCII ones, type 2 counts UTF-8 bytes, and the other types tried refuse
 * everything. An edit is taken whole or not at all.
 */
#include "ZAVIInputFormatter.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct EditCase
{
    const char *what;
    // Characters for type 1, bytes for type 2: 21 times three bytes is 63 and fits into 64, 22
    // times is 66 and does not.
    int maxLength;
    int type;
    QString original;
    QString proposed;
    bool accepted;
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.what;
}

class FormatterEdit : public ::testing::TestWithParam<EditCase>
{};

TEST_P(FormatterEdit, AcceptsOnlyEditsWithinItsLimits)
{
    const EditCase &c = GetParam();
    ZAVIInputFormatter formatter(c.maxLength, c.type, nullptr);
    // The length is judged on the whole proposed text, the characters only on the inserted part.
    // Deleting the "!" behind an accented letter inserts nothing and so passes.
    EXPECT_EQ(
        formatter.isPartialStringValid(c.proposed, ZAVIInputFormatter::insertedText(c.original, c.proposed)),
        c.accepted)
        << c.what;
}

const QString kJapanese = QString::fromUtf8("日");   // three bytes in UTF-8

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, FormatterEdit, ::testing::Values(
    EditCase{"32nd character", 32, 1, QString(31, 'a'), QString(32, 'a'), true},
    EditCase{"33rd character", 32, 1, QString(32, 'a'), QString(33, 'a'), false},
    EditCase{"63 of 63", 63, 1, QString(62, 'k'), QString(63, 'k'), true},
    EditCase{"64th key character", 63, 1, QString(63, 'k'), QString(64, 'k'), false},
    EditCase{"pasted text with one accented letter", 63, 1, "ab", QString::fromUtf8("abcaf\xc3\xa9x"), false},
    EditCase{"plain paste in the middle", 63, 1, "abef", "abcdef", true},
    EditCase{"deleting beside an accented letter set earlier", 32, 1, QString::fromUtf8("caf\xc3\xa9!"), QString::fromUtf8("caf\xc3\xa9"), true},
    EditCase{"control character", 32, 1, "", QString(QChar(0x7f)), true},
    EditCase{"21 three-byte characters in 64 bytes", 64, 2, kJapanese.repeated(20), kJapanese.repeated(21), true},
    EditCase{"22nd three-byte character", 64, 2, kJapanese.repeated(21), kJapanese.repeated(22), false},
    EditCase{"64 ASCII in 64 bytes", 64, 2, QString(63, 's'), QString(64, 's'), true},
    EditCase{"unknown type", 64, 3, "", "a", false},
    EditCase{"unknown type, even emptied", 64, 0, "a", "", false}));
// clang-format on

TEST(FormatterField, RefusesTheEditWholeAndKeepsTheField)
{
    QLineEdit field;
    // Handing over the field is enough; no further call ties the formatter to it.
    new ZAVIInputFormatter(32, ZAVIInputFormatter::AsciiOnly, &field);
    field.insert(QString(32, 'n'));
    ASSERT_EQ(field.text(), QString(32, 'n'));
    field.insert(QStringLiteral("x"));
    EXPECT_EQ(field.text(), QString(32, 'n'));

    field.clear();
    field.insert(QStringLiteral("Home"));
    field.insert(QString::fromUtf8("-Caf\xc3\xa9"));   // a paste with one accented letter
    EXPECT_EQ(field.text(), QStringLiteral("Home"));
    field.insert(QStringLiteral("-Cafe"));
    EXPECT_EQ(field.text(), QStringLiteral("Home-Cafe"));
}

TEST(FormatterField, JudgesOnlyWhatAnEditInsertsIntoTextSetBefore)
{
    QLineEdit field;
    new ZAVIInputFormatter(32, ZAVIInputFormatter::AsciiOnly, &field);
    // The accented letter is in the field before any edit. Typing "2" and deleting it again must
    // both work although the whole text is not ASCII.
    field.setText(QString::fromUtf8("B\xc3\xbcro"));   // taken over from elsewhere, not typed
    field.end(false);
    field.insert(QStringLiteral("2"));
    EXPECT_EQ(field.text(), QString::fromUtf8("B\xc3\xbcro2"));
    field.backspace();
    EXPECT_EQ(field.text(), QString::fromUtf8("B\xc3\xbcro"));
}

}   // namespace
