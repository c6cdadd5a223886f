/*
 * Stores the state a page wants for each button role and copies the current page's states onto the
 * window's real buttons. The setters for a single property read the state, change it and pass it
 * to setButtonState(), whose signal makes the row run apply() again.
 */
#include "WizardPage.h"

#include <QAbstractButton>

WizardPage::WizardPage(QWidget *parent) : QWidget(parent) {}

WizardPage::ButtonState WizardPage::buttonState(int button) const
{
    const auto found = buttons.find(button);
    return found == buttons.end() ? ButtonState{} : found->second;
}

void WizardPage::setButtonState(int button, const ButtonState &state)
{
    // Setting an equal state emits nothing; this includes giving the default state to a role never
    // set.
    if (buttonState(button) == state)
        return;
    buttons[button] = state;
    emit buttonsChanged();
}

void WizardPage::setButtonShown(int button, bool shown)
{
    ButtonState state = buttonState(button);
    state.shown = shown;
    setButtonState(button, state);
}

void WizardPage::setButtonEnabled(int button, bool enabled)
{
    ButtonState state = buttonState(button);
    state.enabled = enabled;
    setButtonState(button, state);
}

void WizardPage::setButtonText(int button, const QString &text)
{
    ButtonState state = buttonState(button);
    state.text = text;
    setButtonState(button, state);
}

bool WizardPage::readyToLeave()
{
    return true;
}

QVariantMap WizardPage::logValues() const
{
    return {};
}

void WizardPage::sendLog()
{
    emit logSent(logValues());
}

void WizardPage::setBusy(bool on)
{
    if (busy == on)
        return;
    busy = on;
    emit busyChanged(busy);
}

void WizardButtonRow::addButton(int role, QAbstractButton *button, const QString &defaultText)
{
    roles[role] = Slot{button, defaultText};
    button->setText(defaultText);
    apply();
}

void WizardButtonRow::setPage(WizardPage *page)
{
    // Without this, the former page's changes would still run apply().
    disconnect(watch);
    current = page;
    if (page)
        watch = connect(page, &WizardPage::buttonsChanged, this, &WizardButtonRow::apply);
    apply();
}

void WizardButtonRow::apply()
{
    // Without a page, or after it was destroyed, the buttons keep their last state.
    if (!current)
        return;
    for (const auto &[role, slot] : roles) {
        // The button may have been destroyed since it was added.
        if (!slot.button)
            continue;
        const WizardPage::ButtonState state = current->buttonState(role);
        slot.button->setText(state.text.isEmpty() ? slot.defaultText : state.text);
        slot.button->setEnabled(state.enabled);
        slot.button->setVisible(state.shown);
    }
}
