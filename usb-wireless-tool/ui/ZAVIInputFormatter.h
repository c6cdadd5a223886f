#pragma once
#include <QValidator>

class QLineEdit;

// Limits what can be typed or pasted into a field. Both types refuse a text longer than
// maxLength characters; type 1 (names, keys, passwords, user IDs) takes only plain ASCII in what
// is newly inserted, type 2 (the server ID) takes any text of at most maxLength UTF-8 bytes.
// A refused edit leaves the field as it was.
class ZAVIInputFormatter : public QValidator
{
    Q_OBJECT
public:
    enum Type : int
    {
        AsciiOnly = 1,
        Utf8Bytes = 2,
    };

    // Installs itself as the validator of `field` (which owns it) and follows the field's text, so
    // each edit is judged by what it inserts.
    ZAVIInputFormatter(int maxLength, int formatterType, QLineEdit *field);

    int maxLength() const { return mMaxLength; }
    int formatterType() const { return mFormatterType; }

    // The edit check: `proposed` is the whole text after the edit, `inserted` what it adds.
    bool isPartialStringValid(const QString &proposed, const QString &inserted) const;

    State validate(QString &input, int &pos) const override;

    // What an edit from `original` to `proposed` inserted: the part of `proposed` between the text
    // both share at the front and at the back.
    static QString insertedText(const QString &original, const QString &proposed);

private:
    int mMaxLength;
    int mFormatterType;
    QString mOriginal;
};
