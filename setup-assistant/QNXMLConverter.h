#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace pugi {
class xml_node;
}

// Converts between property-list values and schema-less XML: a dictionary becomes an element per
// key, an array repeated sibling elements of one name, a scalar an element with text; back again,
// elements with child elements become dictionaries, repeated children arrays, leaves their text.
// Attributes, namespaces and the text of mixed content play no part.
class QNXMLConverter
{
public:
    // The reader refuses documents larger than this, deeper than kMaxDepth, or with a DTD.
    static constexpr qint64 kMaxDocumentBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 32;

    // A UTF-8 document whose root element is rootName holding the dictionary's entries, serialised
    // without indentation; nullopt when the root name is not an XML name.
    static std::optional<QByteArray> copyXMLWithPropertyList(const QVariantMap &propertyList,
                                                             const QString &rootName);
    // The document in a local file (a path or a file: URL) as a one-entry dictionary keyed by the
    // root element's name; nullopt when it cannot be read, parsed or is refused.
    static std::optional<QVariant> copyDictWithURLString(const QString &urlString);
    // The same for a document in memory.
    static std::optional<QVariant> copyDictWithData(const QByteArray &data);

    // Appends the conversion of value, named tag, to parent. Entries with a name that is not an
    // XML name are skipped.
    static void convert(const QVariant &value, const QString &tag, pugi::xml_node &parent);
    // The value of an element or a document node (see above).
    static std::optional<QVariant> copyNodeValue(const pugi::xml_node &node);

    static bool isXMLName(const QString &name);
};
