#pragma once
#include <QObject>
#include <QString>
#include <QValidator>

// Input rule of a short key field: key characters (code units 30 to 127 but "<" and ">"), typed one
// at a time, 1 to 15 of them. It posts "notificationNextButtonEnable" when the first character goes
// into an empty field and "notificationNextButtonDisable" when a selection is cleared to nothing.
//
// A validator sees only the proposed text; the selection before each edit is told to it with
// noteEditState (watch() does that for a line edit).
class ScanToKeyTextFieldFormatt : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    static bool isCharactor(char16_t character);
    static bool checkScanKeyIsLength(const QString &text);
    static bool checkScanKeyIsCharacter(const QString &text);

    // The edit check: proposed text P with the caret at p, after a selection (o, n).
    static bool isPartialStringValid(const QString &partialString, int proposedSelectedLocation,
                                     int originalSelectedLocation, int originalSelectedLength);

    // The field's text and selection (or caret, length 0) as they stand before the next edit.
    void noteEditState(const QString &text, int selectionStart, int selectionLength);
    State validate(QString &input, int &pos) const override;

    // Keeps the validator told of a line edit's selection (any class with QLineEdit's signals).
    template <class LineEdit>
    void watch(LineEdit *edit)
    {
        const auto note = [this, edit] {
            noteEditState(edit->text(),
                          edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition(),
                          int(edit->selectedText().size()));
        };
        connect(edit, &LineEdit::selectionChanged, this, note);
        connect(edit, &LineEdit::cursorPositionChanged, this, note);
        connect(edit, &LineEdit::textChanged, this, note);
        edit->setValidator(this);
        note();
    }

private:
    QString mText;
    int mSelectionStart = 0;
    int mSelectionLength = 0;
};

// A formatter of the same kind without rules of its own: every text is accepted.
class logBtnKeyTextFieldFormatt : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &, int &) const override { return Acceptable; }
};
