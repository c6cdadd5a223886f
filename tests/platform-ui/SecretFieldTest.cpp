/*
 * Checks a password field that pairs a line edit with a check box for showing its characters. The
 * echo mode and the box must agree whether the change comes from a click or from setShown(), and
 * the text must survive it. Typing is reported by signal, and the box's label follows a
 * translation installed while the field exists. The translation test changes process-wide state
 * and puts the locale back at its end.
 */
#include "SecretField.h"
#include "CurrentLocale.h"
#include "UiTestSupport.h"
#include "UiTranslation.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SecretField, StartsMaskedAndTogglesWithTheCheckBox)
{
    SecretField field;
    field.setText(QStringLiteral("p4ss<b>word"));
    // At least 300 wide, with the height left to the hint.
    field.resize(field.sizeHint().expandedTo({300, 0}));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    saveScreen(&field, QStringLiteral("SecretFieldMasked"));

    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field.showCheckBox()->isChecked());
    EXPECT_TRUE(field.lineEdit()->inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_EQ(field.showCheckBox()->text(), QStringLiteral("Show characters"));

    // Aims at the left edge, where the indicator is. A check box reacts just on its indicator and
    // label, so the middle of a stretched one could miss both.
    QTest::mouseClick(field.showCheckBox(), Qt::LeftButton, {},
                      QPoint(5, field.showCheckBox()->height() / 2));
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(field.isShown());
    saveScreen(&field, QStringLiteral("SecretFieldShown"));

    field.showCheckBox()->click();
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
    // Switching twice must leave the text as it was, markup characters included.
    EXPECT_EQ(field.text(), QStringLiteral("p4ss<b>word"));
}

// Covers the direction opposite to the click: the call has to move the check box as well as the
// echo mode.
TEST(SecretField, ShowsByCallAndKeepsTheBoxInStep)
{
    SecretField field;
    field.setShown(true);
    EXPECT_TRUE(field.showCheckBox()->isChecked());
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Normal);
    field.setShown(false);
    EXPECT_FALSE(field.showCheckBox()->isChecked());
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
}

TEST(SecretField, ReportsWhatTheUserTypes)
{
    SecretField field;
    QSignalSpy changed(&field, &SecretField::textChanged);
    QTest::keyClicks(field.lineEdit(), QStringLiteral("key"));
    EXPECT_EQ(field.text(), QStringLiteral("key"));
    // One signal per key, carrying the text so far: "k", "ke", "key".
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.last().first().toString(), QStringLiteral("key"));
}

TEST(SecretField, FollowsTheInstalledTranslation)
{
    // Created before the translator is installed, so the label has to change on a living widget.
    SecretField field;
    CurrentLocale::set(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(installPlatformUiTranslation());
    QCoreApplication::sendPostedEvents();   // widgets hear of a new translation through the queue
    EXPECT_EQ(field.showCheckBox()->text(), QStringLiteral("Zeichen anzeigen"));
    field.resize(field.sizeHint().expandedTo({300, 0}));
    saveScreen(&field, QStringLiteral("SecretFieldGerman"));

    CurrentLocale::set(QLocale(QLocale::English, QLocale::UnitedStates));
    // False means no translation was installed for English, yet the German one must be gone, as
    // the label check shows.
    EXPECT_FALSE(installPlatformUiTranslation());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(field.showCheckBox()->text(), QStringLiteral("Show characters"));
    // The locale would otherwise carry over into later tests. The checks above do not stop the
    // test when they fail, so this line is reached.
    CurrentLocale::reset();
}

}   // namespace
