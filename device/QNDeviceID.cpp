/*
 * Finds a key as plain text in a device ID and cuts out what follows it, up to the next semicolon.
 */
#include "QNDeviceID.h"

std::optional<QString> QNDeviceIDCopyValue(const QString &deviceID, const QString &key,
                                           const QString &alternativeKey)
{
    if (deviceID.isEmpty() || key.isEmpty())
        return std::nullopt;
    qsizetype found = deviceID.indexOf(key, 0, Qt::CaseInsensitive);
    qsizetype start = found + key.size();
    if (found < 0 && !alternativeKey.isEmpty()) {
        found = deviceID.indexOf(alternativeKey, 0, Qt::CaseInsensitive);
        start = found + alternativeKey.size();
    }
    if (found < 0)
        return std::nullopt;
    while (start < deviceID.size() && deviceID.at(start) == QLatin1Char(' '))
        ++start;
    // With "MFG:Acme;MDL:X1;" and the key "MDL:", start is 13 and end 15, giving "X1". The colon
    // belongs in the key.
    qsizetype end = deviceID.indexOf(QLatin1Char(';'), start);
    if (end < 0)
        end = deviceID.size();
    return deviceID.mid(start, end - start);
}
