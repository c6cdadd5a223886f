#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Property lists (XML and binary) mapped onto Qt values: dict -> QVariantMap, array -> QVariantList,
// string -> QString, integer -> qint64, real -> double, boolean -> bool, data -> QByteArray,
// date -> QDateTime.
namespace PropertyList {

enum class Format
{
    Xml,
    Binary
};

// Parses either encoding; nullopt when the bytes are not a property list or exceed 64 MiB.
std::optional<QVariant> fromData(const QByteArray &data);
// Reads a file; nullopt when it is missing, unreadable, too large or not a property list.
std::optional<QVariant> readFile(const QString &path);
// Reads a file whose top level is a dictionary; an empty map for anything else.
QVariantMap readDictionary(const QString &path);

QByteArray toData(const QVariant &value, Format format = Format::Xml);
// Writes atomically: the old file stays intact unless the new one is complete.
bool writeFile(const QString &path, const QVariant &value, Format format = Format::Xml);
// Writes atomically for a folder other accounts may write to: refuses a symbolic link at `path`
// and puts a new file (readable by all) in its place instead of writing through whatever is there.
bool writeFileNoFollow(const QString &path, const QVariant &value, Format format = Format::Xml);

}   // namespace PropertyList
