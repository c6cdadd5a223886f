/*
 * Converts between readable text or addresses and the hexadecimal forms used for the device's
 * values. Text goes out through hexDash, which turns it into UTF-8 digits and then groups them,
 * and comes back through UTF8StrToString, which undoes both steps. The functions keep no state,
 * and those that can reject their input do so with nullopt.
 */
#include "ZAVITranslate.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cctype>

QString ZAVITranslate::getDecodedString(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

QString ZAVITranslate::dividingString(const QString &text)
{
    if (text.size() == 2)
        return QStringLiteral("0x") + text;
    // Only texts of 0, 1 or 3 characters get here, and they are left alone.
    if (text.size() <= 3)
        return text;
    QString divided;
    divided.reserve(text.size() + text.size() / 2);
    // An odd length leaves a single character in the last group: "41424" becomes "41-42-4".
    for (qsizetype i = 0; i < text.size(); i += 2) {
        if (i > 0)
            divided += QLatin1Char('-');
        divided += text.mid(i, 2);
    }
    return divided;
}

QString ZAVITranslate::hexDash(const QString &text)
{
    // One byte and several bytes take different forms: "A" becomes "0x41", "AB" becomes "41-42".
    return dividingString(getDecodedString(text));
}

std::optional<QString> ZAVITranslate::stringIPToHexFormatString(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    QStringList bytes;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // toInt alone would also accept a sign or surrounding spaces, such as "+1", so the
        // characters are checked separately.
        const bool digitsOnly = !part.isEmpty() && part.size() <= 3 &&
                                std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
        const std::optional<QString> pair = ok && digitsOnly ? intToString(value) : std::nullopt;
        if (!pair)
            return std::nullopt;
        bytes += *pair;
    }
    return bytes.join(QLatin1Char('-'));
}

std::optional<QString> ZAVITranslate::intToString(int value)
{
    if (value < 0 || value > 255)
        return std::nullopt;
    // Padding to two digits keeps each byte a full pair: 10 gives "0A".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

qint64 ZAVITranslate::stringToLong(const QString &text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        const char16_t lower = c.toLower().unicode();
        const int hexDigit = c.unicode() >= '0' && c.unicode() <= '9' ? c.unicode() - u'0'
                             : lower >= 'a' && lower <= 'f'           ? 10 + (lower - 'a')
                                                                      : 0;
        // Each digit moves the earlier ones up by four bits: "1F" is 1, then 16 + 15 = 31.
        value = (value << 4) | quint64(hexDigit);
    }
    // Sixteen digits with the top bit set come out negative: "FFFFFFFFFFFFFFFF" is -1.
    return qint64(value);
}

std::optional<QString> ZAVITranslate::UTF8StrToString(const QString &hexDash)
{
    // A single byte comes as "0x" and its two digits.
    QString digits =
        hexDash.size() == 4 && hexDash.startsWith(QLatin1String("0x")) ? hexDash.mid(2) : hexDash;
    digits.remove(QLatin1Char('-'));
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // fromHex silently skips characters that are not hexadecimal, so they have to be refused
    // before it runs.
    const bool allHex = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c.unicode() < 128 && std::isxdigit(static_cast<unsigned char>(c.unicode()));
    });
    if (!allHex)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString is what runs the decoding, so hasError has a meaning only after this
    // line.
    QString text = decoder(QByteArray::fromHex(digits.toLatin1()));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
