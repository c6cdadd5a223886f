/*
 * Judges each proposed edit of the key field and posts the notifications that switch the Next
 * button. validate compares the proposal with the text and selection last stored by noteEditState,
 * then leaves the decision to isPartialStringValid. That state must therefore be refreshed before
 * each edit, or the caret step is measured from the wrong place.
 */
#include "ScanToKeyTextFieldFormatt.h"

#include "NotificationCenter.h"

namespace {

const QString kNextButtonEnable = QStringLiteral("notificationNextButtonEnable");
const QString kNextButtonDisable = QStringLiteral("notificationNextButtonDisable");

}   // namespace

bool ScanToKeyTextFieldFormatt::isCharactor(char16_t character)
{
    return character >= 30 && character <= 127 && character != u'<' && character != u'>';
}

bool ScanToKeyTextFieldFormatt::checkScanKeyIsLength(const QString &text)
{
    return text.size() >= 1 && text.size() <= 15;
}

bool ScanToKeyTextFieldFormatt::checkScanKeyIsCharacter(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Every byte of a non-ASCII character is negative as a signed byte, so it fails.
    for (const char byte : text.toUtf8())
        if (static_cast<signed char>(byte) < 0 || !isCharactor(char16_t(static_cast<signed char>(byte))))
            return false;
    return true;
}

bool ScanToKeyTextFieldFormatt::isPartialStringValid(const QString &partialString,
                                                     int proposedSelectedLocation,
                                                     int originalSelectedLocation, int originalSelectedLength)
{
    // An edit over a selection is settled here; the checks below concern typing at a bare caret.
    if (originalSelectedLength > 0) {
        if (partialString.isEmpty())
            NotificationCenter::defaultCenter().post(kNextButtonDisable);
        return true;
    }
    // Unsigned, so a caret that moved back counts as a long insertion.
    const unsigned inserted = unsigned(proposedSelectedLocation) - unsigned(originalSelectedLocation);
    // Only a caret step of exactly one passes. From 3 to 4, the character at index 3 is checked;
    // from 3 to 6, three were inserted and the edit is refused.
    if (inserted > 1 || !checkScanKeyIsLength(partialString) ||
        !checkScanKeyIsCharacter(partialString.mid(originalSelectedLocation, qsizetype(inserted))))
        return false;
    // After a step of one, a caret at 1 means the character went in at the front.
    if (proposedSelectedLocation == 1)
        NotificationCenter::defaultCenter().post(kNextButtonEnable);
    return true;
}

void ScanToKeyTextFieldFormatt::noteEditState(const QString &text, int selectionStart, int selectionLength)
{
    mText = text;
    mSelectionStart = selectionStart;
    mSelectionLength = selectionLength;
}

QValidator::State ScanToKeyTextFieldFormatt::validate(QString &input, int &pos) const
{
    // Asked about the text as it stands (no edit): nothing to check.
    if (input == mText)
        return Acceptable;
    // Intermediate is not used, so a line edit drops a refused change at once.
    return isPartialStringValid(input, pos, mSelectionStart, mSelectionLength) ? Acceptable : Invalid;
}
