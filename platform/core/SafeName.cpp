/*
 * Builds a path component by dropping separators and control characters, then trimming before it
 * strips leading dots: " ../a" gives "a".
 */
#include "SafeName.h"

QString safePathComponent(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            c.isNull())
            continue;
        result += c;
    }
    result = result.trimmed();
    while (result.startsWith(QLatin1Char('.')))
        result.remove(0, 1);
    return result;
}
