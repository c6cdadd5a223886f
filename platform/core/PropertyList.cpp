#include "PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime &referenceDate()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

constexpr int kMaxDepth = 64;
// Values a binary list may expand to: shared references count once per place they appear, so a
// few hundred bytes cannot stand for millions of nodes.
constexpr qint64 kMaxNodes = 100000;

// libplist parses and frees recursively: a list nested deeper than the readers accept is refused
// before it is parsed. Counts the open <array> and <dict> elements, skipping comments, CDATA,
// processing instructions and declarations, whose text may hold anything.
bool xmlNestsWithin(const QByteArray &data, int maxDepth)
{
    static const struct
    {
        const char *open;
        const char *close;
    } skipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    int depth = 0;
    qsizetype i = data.indexOf('<');
    while (i >= 0) {
        const QByteArrayView rest = QByteArrayView(data).sliced(i);
        qsizetype end = -1;
        bool markup = false;
        for (const auto &skip : skipped) {
            if (rest.startsWith(skip.open)) {
                const qsizetype close = data.indexOf(skip.close, i + qsizetype(std::strlen(skip.open)));
                end = close < 0 ? -1 : close + qsizetype(std::strlen(skip.close));
                markup = true;
                break;
            }
        }
        if (!markup) {
            end = data.indexOf('>', i);
            if (end < 0)
                return true;   // an unclosed tag: the parser refuses it
            const bool closing = rest.startsWith("</");
            const QByteArrayView name = rest.sliced(closing ? 2 : 1);
            const bool container = name.startsWith("array") || name.startsWith("dict");
            if (container && closing)
                --depth;
            else if (container && data.at(end - 1) != '/' && ++depth > maxDepth)
                return false;
            ++end;
        }
        if (end < 0)
            return true;
        i = data.indexOf('<', end);
    }
    return true;
}

// A big-endian unsigned integer of `size` bytes at `offset`, or nullopt when it runs past the end.
std::optional<quint64> bigEndian(const QByteArray &data, quint64 offset, unsigned size)
{
    if (size == 0 || size > 8 || offset > quint64(data.size()) || quint64(data.size()) - offset < size)
        return std::nullopt;
    quint64 value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | quint8(data.at(qsizetype(offset + i)));
    return value;
}

// Walks a binary list's object graph from its root without recursion and tells whether every
// path stays within `maxDepth` containers and the tree it stands for within `maxNodes` values.
// Shared references expand, and a reference cycle exceeds the depth. A list whose structure
// cannot be read is refused here already.
bool binaryGraphWithin(const QByteArray &data, int maxDepth, qint64 maxNodes)
{
    constexpr qsizetype kHeader = 8, kTrailer = 32;
    if (data.size() < kHeader + kTrailer)
        return false;
    const quint64 trailer = quint64(data.size() - kTrailer);
    const unsigned offsetSize = quint8(data.at(qsizetype(trailer) + 6));
    const unsigned refSize = quint8(data.at(qsizetype(trailer) + 7));
    const quint64 objects = bigEndian(data, trailer + 8, 8).value_or(0);
    const quint64 root = bigEndian(data, trailer + 16, 8).value_or(0);
    const quint64 table = bigEndian(data, trailer + 24, 8).value_or(0);
    if (offsetSize == 0 || offsetSize > 8 || refSize == 0 || refSize > 8 || root >= objects ||
        table > trailer || objects > (trailer - table) / offsetSize)
        return false;

    // Each entry is an object still to visit and the number of containers above it.
    std::vector<std::pair<quint64, int>> pending{{root, 0}};
    qint64 nodes = 0;
    while (!pending.empty()) {
        const auto [object, depth] = pending.back();
        pending.pop_back();
        if (object >= objects || ++nodes > maxNodes)
            return false;
        const std::optional<quint64> offset = bigEndian(data, table + object * offsetSize, offsetSize);
        if (!offset || *offset < quint64(kHeader) || *offset >= table)
            return false;
        const quint8 marker = quint8(data.at(qsizetype(*offset)));
        const unsigned kind = marker >> 4;
        const bool array = kind == 0xA || kind == 0xC, dict = kind == 0xD;
        if (!array && !dict)
            continue;
        if (depth + 1 > maxDepth)
            return false;
        // The element count is the low nibble, or an integer object that follows when it is 0xF.
        quint64 count = marker & 0x0F;
        quint64 refs = *offset + 1;
        if (count == 0x0F) {
            const std::optional<quint64> intMarker = bigEndian(data, refs, 1);
            if (!intMarker || (*intMarker >> 4) != 0x1 || (*intMarker & 0x0F) > 3)
                return false;
            const unsigned intSize = 1u << (*intMarker & 0x0F);
            const std::optional<quint64> value = bigEndian(data, refs + 1, intSize);
            if (!value)
                return false;
            count = *value;
            refs += 1 + intSize;
        }
        const quint64 references = dict ? count * 2 : count;
        if (count > quint64(maxNodes) || references > (table - refs) / refSize)
            return false;
        // A dictionary's keys are strings: only its values can nest.
        for (quint64 i = dict ? count : 0; i < references; ++i)
            pending.emplace_back(bigEndian(data, refs + i * refSize, refSize).value_or(objects), depth + 1);
        nodes += dict ? qint64(count) : 0;
    }
    return true;
}

// Reads a regular file of at most `maxBytes`. Opened without blocking, so a FIFO or device in its
// place is refused instead of waiting for a writer for ever.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

// Reads through libplist's C interface: the C++ wrapper of libplist 2.2 fills its array nodes
// with the broken plist_array_next_item, so every array it read came back empty and indexing it
// threw.
QVariant toVariant(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char *value = nullptr;
        plist_get_string_val(node, &value);
        const QString text = QString::fromUtf8(value);
        free(value);
        return text;
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        const QByteArray data(bytes, qsizetype(length));
        free(bytes);
        return data;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i)
            list.append(toVariant(plist_array_get_item(node, i), depth + 1));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key || !value) {
                free(key);
                break;
            }
            map.insert(QString::fromUtf8(key), toVariant(value, depth + 1));
            free(key);
        }
        free(it);
        return map;
    }
    default:
        return {};
    }
}

// Builds the node tree through the C interface as well: the C++ wrapper copies every node it
// stores, and copying a date asserts in libplist 2.2.
plist_t fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        return plist_new_date(int32_t(ms / 1000), int32_t((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, fromVariant(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), fromVariant(it.value()));
        return dict;
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

// libplist 2.2 keeps a NUL that a binary list's string holds and then asserts when that string or
// key is read. Its XML form shows every string at full length, so a NUL there gives it away.
bool holdsNul(plist_t root)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const bool nul = xml && std::memchr(xml, 0, length);
    plist_to_xml_free(xml);
    return nul;
}

}   // namespace

namespace PropertyList {

std::optional<QVariant> fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > kMaxBytes)
        return std::nullopt;
    plist_t root = nullptr;
    if (plist_is_binary(data.constData(), uint32_t(data.size()))) {
        if (!binaryGraphWithin(data, kMaxDepth, kMaxNodes))
            return std::nullopt;
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
        if (root && holdsNul(root)) {
            plist_free(root);
            return std::nullopt;
        }
    } else if (!data.contains('\0') &&   // never in XML; libplist 2.2 keeps it in a string and then asserts
               xmlNestsWithin(data, kMaxDepth))
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return std::nullopt;
    const plist_type type = plist_get_node_type(root);
    std::optional<QVariant> value;
    if (type == PLIST_DICT || type == PLIST_ARRAY)   // a property list file holds one of these at its top
        value = toVariant(root, 0);
    plist_free(root);
    return value;
}

std::optional<QVariant> readFile(const QString &path, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes = readRegularFile(path, qMin(maxBytes, kMaxBytes));
    if (!bytes)
        return std::nullopt;
    return fromData(*bytes);
}

QVariantMap readDictionary(const QString &path, qint64 maxBytes)
{
    const std::optional<QVariant> value = readFile(path, maxBytes);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return {};
    return value->toMap();
}

QByteArray toData(const QVariant &value, Format format)
{
    // A property list file holds a dictionary or an array at its top.
    if (value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantList &&
        value.typeId() != QMetaType::QStringList)
        return {};
    plist_t root = fromVariant(value);
    char *bytes = nullptr;
    uint32_t length = 0;
    QByteArray data;
    if (format == Format::Binary) {
        plist_to_bin(root, &bytes, &length);
        data = QByteArray(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml(root, &bytes, &length);
        data = QByteArray(bytes, qsizetype(length));
        plist_to_xml_free(bytes);
    }
    plist_free(root);
    return data;
}

bool writeFile(const QString &path, const QVariant &value, Format format)
{
    const QByteArray bytes = toData(value, format);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

bool writeFileNoFollow(const QString &path, const QVariant &value, Format format)
{
    const QByteArray bytes = toData(value, format);
    if (bytes.isEmpty())
        return false;
    const QByteArray target = QFile::encodeName(path);
    struct stat status;
    if (::lstat(target.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return false;
    // The new file is created exclusively beside the target; rename() replaces the directory entry
    // itself, so a link swapped in after the check is replaced, never followed.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0 ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return false;
    if (std::rename(QFile::encodeName(file.fileName()).constData(), target.constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

}   // namespace PropertyList
