/*
 * Finds the property lists beside the application bundle and reads them. The lookup is a chain:
 * the bundle's Info dictionary names the common info, which in turn names further lists; fullPath
 * resolves each path and readDictionary loads it. Nothing is cached here, so each call reads its
 * file again. The two loose readers turn values of mixed type into a boolean or an integer.
 */
#include "MediumFiles.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "QNDictionaryKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <climits>

namespace MediumFiles {

QString fullPath(const QString &relativePath)
{
    // Every component of the bundle path but the last, each followed by "/"; the leading empty
    // component of an absolute path gives the leading "/". A one-component path adds nothing.
    const QStringList components = Bundle::main().bundlePath().split(QLatin1Char('/'));
    QString path;
    // For the bundle "/media/cd/Setup.app" the parts are "", "media", "cd" and "Setup.app", which
    // gives "/media/cd/".
    for (qsizetype i = 0; i + 1 < components.size(); ++i)
        path += components.at(i) + QLatin1Char('/');
    path += relativePath;
    // Like a file URL's path: absolute, without a trailing "/" or doubled separators.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::optional<QVariantMap> readDictionary(const QString &path)
{
    const std::optional<QVariant> value = PropertyList::readFile(path, PropertyList::kMaxMediumFileBytes);
    // Checked before toMap(), which would turn another type into an empty map that looks like an
    // empty dictionary.
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

std::optional<QVariantMap> commonInfo()
{
    const QVariantMap info = Bundle::main().infoDictionary();
    return readDictionary(fullPath(Dict::stringOr(info, QNKey::kCommonResourcePath)));
}

std::optional<QVariantMap> linkedInfo(const QVariantMap &commonInfo, const QString &key)
{
    return readDictionary(fullPath(Dict::stringOr(commonInfo, key)));
}

bool looseBoolean(const QVariant &value)
{
    // Fractions are compared as doubles, because 0.25 would become 0 as an integer and read as
    // false.
    if (Dict::isNumber(value))
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                   ? value.toDouble() != 0.0
                   : value.toLongLong() != 0;
    if (!Dict::isString(value))
        return false;
    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    // " +007" stops at the 7 and is true, "-0" runs out of characters and is false, and "no" stops
    // at the n and is false.
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return QStringLiteral("YyTt123456789").contains(c);
}

int leadingInteger(const QVariant &value)
{
    if (!Dict::isString(value))
        return 0;
    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 number = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        number = number * 10 + (text.at(i).unicode() - '0');
        // Stopping here keeps a long digit string from overflowing qint64. The limit is one above
        // INT_MAX so that "-2147483648" is still read exactly, while "99999999999" stops after ten
        // digits and is clamped to 2147483647.
        if (number > qint64(INT_MAX) + 1)
            break;
    }
    if (negative)
        number = -number;
    return int(qBound(qint64(INT_MIN), number, qint64(INT_MAX)));
}

}   // namespace MediumFiles
