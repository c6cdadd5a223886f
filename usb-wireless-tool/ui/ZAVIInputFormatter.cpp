#include "ZAVIInputFormatter.h"

#include <QLineEdit>
#include <algorithm>

ZAVIInputFormatter::ZAVIInputFormatter(int maxLength, int formatterType, QLineEdit *field)
    : QValidator(field), mMaxLength(maxLength), mFormatterType(formatterType)
{
    if (!field)
        return;
    mOriginal = field->text();
    field->setValidator(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { mOriginal = text; });
}

bool ZAVIInputFormatter::isPartialStringValid(const QString &proposed, const QString &inserted) const
{
    if (proposed.size() > mMaxLength)
        return false;
    switch (mFormatterType) {
    case Utf8Bytes:
        return proposed.toUtf8().size() <= mMaxLength;
    case AsciiOnly:
        return std::all_of(inserted.cbegin(), inserted.cend(), [](QChar c) { return c.unicode() < 0x80; });
    default:
        return false;
    }
}

QValidator::State ZAVIInputFormatter::validate(QString &input, int &) const
{
    return isPartialStringValid(input, insertedText(mOriginal, input)) ? Acceptable : Invalid;
}

QString ZAVIInputFormatter::insertedText(const QString &original, const QString &proposed)
{
    const qsizetype shorter = std::min(original.size(), proposed.size());
    qsizetype front = 0;
    while (front < shorter && original[front] == proposed[front])
        ++front;
    qsizetype back = 0;
    while (back < shorter - front &&
           original[original.size() - 1 - back] == proposed[proposed.size() - 1 - back])
        ++back;
    return proposed.mid(front, proposed.size() - front - back);
}
