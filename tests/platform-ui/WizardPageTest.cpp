/*
 * Checks how wizard pages describe their buttons and how a button row mirrors the page it follows.
 * A page holds a state per button and signals real changes; the row applies those states to actual
 * push buttons when setPage() is called and whenever the followed page changes. The tests switch,
 * alter and destroy pages to see that the row listens to just the current one. The rest covers the
 * busy flag and the values a page sends for logging.
 */
#include "WizardPage.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A page that hands on one analytics value.
class ChoicePage : public WizardPage
{
public:
    QVariantMap logValues() const override { return {{QStringLiteral("choice"), QStringLiteral("LAN")}}; }
};

struct Row
{
    // Declared before the row that refers to them, so they are destroyed after it.
    QPushButton next, cancel;
    WizardButtonRow row;
    Row()
    {
        // The title given here is the one the button returns to when a page sets none.
        row.addButton(WizardPage::NextButton, &next, QStringLiteral("Next"));
        row.addButton(WizardPage::CancelButton, &cancel, QStringLiteral("Cancel"));
    }
};

TEST(WizardButtonRow, ShowsTheStatesOfThePageItFollows)
{
    Row r;
    WizardPage page;
    // The state is shown, enabled and title, in that order: visible, greyed out and renamed. It is
    // set before the row follows the page, so setPage() must pick up what is already there.
    page.setButtonState(WizardPage::NextButton, {true, false, QStringLiteral("Close")});
    page.setButtonShown(WizardPage::CancelButton, false);
    r.row.setPage(&page);
    EXPECT_FALSE(r.next.isEnabled());
    EXPECT_EQ(r.next.text(), QStringLiteral("Close"));
    EXPECT_TRUE(r.cancel.isHidden());

    page.setButtonState(WizardPage::NextButton, {});   // back to the window's own title
    page.setButtonShown(WizardPage::CancelButton, true);
    EXPECT_TRUE(r.next.isEnabled());
    EXPECT_EQ(r.next.text(), QStringLiteral("Next"));
    EXPECT_FALSE(r.cancel.isHidden());
    EXPECT_EQ(r.cancel.text(), QStringLiteral("Cancel"));
}

TEST(WizardButtonRow, LeavesTheButtonsToTheNextPageAndOutlivesAPage)
{
    Row r;
    // On the heap so that it can be destroyed in the middle of the test while the row still
    // follows it.
    auto first = std::make_unique<WizardPage>();
    WizardPage second;
    r.row.setPage(first.get());
    second.setButtonEnabled(WizardPage::NextButton, false);
    r.row.setPage(&second);
    EXPECT_FALSE(r.next.isEnabled());

    first->setButtonEnabled(WizardPage::CancelButton, false);   // no longer followed
    EXPECT_TRUE(r.cancel.isEnabled());
    // The change made while the page was not followed shows up now, because following a page
    // applies its present states.
    r.row.setPage(first.get());
    EXPECT_FALSE(r.cancel.isEnabled());
    first.reset();
    EXPECT_EQ(r.row.page(), nullptr);
    // The row does not fall back to an earlier page, so Cancel keeps the state the destroyed page
    // left it in.
    second.setButtonEnabled(WizardPage::CancelButton, true);
    EXPECT_FALSE(r.cancel.isEnabled());
}

TEST(WizardPage, SignalsOnlyChanges)
{
    WizardPage page;
    QSignalSpy buttons(&page, &WizardPage::buttonsChanged);
    QSignalSpy busy(&page, &WizardPage::busyChanged);
    // A button that was not set up reports the default state.
    EXPECT_EQ(page.buttonState(WizardPage::HelpButton), WizardPage::ButtonState{});
    page.setButtonEnabled(WizardPage::HelpButton, true);   // the state it had
    page.setBusy(false);
    EXPECT_EQ(buttons.count(), 0);
    EXPECT_EQ(busy.count(), 0);

    // Button numbers beyond the named ones are accepted without being registered first.
    page.setButtonEnabled(WizardPage::FirstCustomButton + 1, false);
    page.setBusy(true);
    page.setBusy(true);
    // One change of a button and one of the busy flag; the repeated setBusy(true) adds nothing.
    EXPECT_EQ(buttons.count(), 1);
    ASSERT_EQ(busy.count(), 1);
    EXPECT_TRUE(busy.first().first().toBool());
    EXPECT_TRUE(page.isBusy());
    EXPECT_FALSE(page.buttonState(WizardPage::FirstCustomButton + 1).enabled);
}

TEST(WizardPage, MayBeLeftAndHandsOnItsValuesWhenAsked)
{
    ChoicePage page;
    QSignalSpy sent(&page, &WizardPage::logSent);
    EXPECT_TRUE(page.readyToLeave());
    page.sendLog();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first().first().toMap(), (QVariantMap{{"choice", "LAN"}}));
    WizardPage plain;
    QSignalSpy none(&plain, &WizardPage::logSent);
    // The base class has no values of its own but still sends, so a listener gets one signal with
    // an empty map.
    plain.sendLog();
    ASSERT_EQ(none.count(), 1);
    EXPECT_TRUE(none.first().first().toMap().isEmpty());
}

}   // namespace
