#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Locating and reading the property lists that lie on the installation medium beside the
// application bundle.
namespace MediumFiles {

// Resolves a path relative to the folder that holds the application bundle (Bundle::main()).
// A null relative path gives that folder itself. The result never ends in "/".
QString fullPath(const QString &relativePath);

// The dictionary at the top of a property list; nullopt when the file is missing, unreadable, not a
// regular file, larger than a medium file can be, not a property list or holds something other
// than a dictionary.
std::optional<QVariantMap> readDictionary(const QString &path);

// The common info named by the bundle's Info key "CommonResourcePath".
std::optional<QVariantMap> commonInfo();
// A property list whose relative path the common info holds under `key` ("CDInfo", "ModelInfo").
std::optional<QVariantMap> linkedInfo(const QVariantMap &commonInfo, const QString &key);

// The loose readings a property-list value gets where any type is accepted: a boolean or number
// is true when non-zero; a string when, after white space, a sign and leading zeros, it starts
// with Y, y, T, t or a digit 1-9; anything else is false.
bool looseBoolean(const QVariant &value);
// A string's leading decimal integer after white space and an optional sign; 0 when there is none
// or the value is not a string. Clamped to the int range.
int leadingInteger(const QVariant &value);

}   // namespace MediumFiles
