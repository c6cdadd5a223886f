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

// Property lists here are small settings files; anything larger is not one of them.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
// The files on an installation medium are a few kilobytes.
constexpr qint64 kMaxMediumFileBytes = 1024 * 1024;

// Parses either encoding; nullopt when the bytes are not a property list, exceed kMaxBytes, nest
// containers more than 64 deep or, in the binary encoding, expand to more than 100,000 values.
std::optional<QVariant> fromData(const QByteArray &data);
// Reads a regular file; nullopt when it is missing, unreadable, not a regular file, larger than
// `maxBytes` (never more than kMaxBytes) or not a property list.
std::optional<QVariant> readFile(const QString &path, qint64 maxBytes = kMaxBytes);
// Reads a file whose top level is a dictionary; an empty map for anything else.
QVariantMap readDictionary(const QString &path, qint64 maxBytes = kMaxBytes);

QByteArray toData(const QVariant &value, Format format = Format::Xml);
// Writes atomically: the old file stays intact unless the new one is complete.
bool writeFile(const QString &path, const QVariant &value, Format format = Format::Xml);
// Writes atomically for a folder other accounts may write to: refuses a symbolic link at `path`
// and puts a new file (readable by all) in its place instead of writing through whatever is there.
bool writeFileNoFollow(const QString &path, const QVariant &value, Format format = Format::Xml);

}   // namespace PropertyList
