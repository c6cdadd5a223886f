#pragma once
#include <QString>
#include <optional>

// The value encodings of the device's network objects: byte lists as hexadecimal pairs joined by
// "-" (hex-dash), addresses as upper-case byte pairs.
class ZAVITranslate
{
public:
    // The text's UTF-8 bytes as lower-case hexadecimal digits, two per byte.
    static QString getDecodedString(const QString &text);
    // "-" after every second character of a text longer than 3 characters; "0x" before a text of
    // exactly 2; any other text unchanged.
    static QString dividingString(const QString &text);
    // The hex-dash form of a text: dividingString of getDecodedString.
    static QString hexDash(const QString &text);
    // A dotted address as upper-case byte pairs joined by "-" (192.168.1.10 is C0-A8-01-0A);
    // nullopt unless it is four decimal parts of 0 to 255.
    static std::optional<QString> stringIPToHexFormatString(const QString &address);
    // A value of 0 to 255 as two upper-case hexadecimal digits; nullopt outside that range.
    static std::optional<QString> intToString(int value);
    // A hexadecimal text of either case as a number; a character that is no hexadecimal digit
    // counts as 0. Digits past the sixteenth shift the earlier ones out.
    static qint64 stringToLong(const QString &text);
    // The text a hex-dash value (or the "0x41" form of one byte) encodes; nullopt when the digits do not pair
    // up or the bytes are not UTF-8.
    static std::optional<QString> UTF8StrToString(const QString &hexDash);
};
