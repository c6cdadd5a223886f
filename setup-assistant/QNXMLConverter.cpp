/*
 * Writes property-list values as XML through convert and reads XML back through copyNodeValue,
 * both recursive. Reading runs from file to bytes to parsed tree, and the size, DOCTYPE and depth
 * checks all come before the recursion. Types do not survive the trip: scalars come back as
 * strings, and an array of one item comes back as the bare item.
 */
#include "QNXMLConverter.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <pugixml.hpp>
#include <string>

namespace {

// Collects the output of pugixml, which may arrive in several pieces, hence the append.
class ByteWriter : public pugi::xml_writer
{
public:
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
    QByteArray bytes;
};

QString nameOf(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.name());
}

// The concatenated text of a node without child elements.
QString leafText(const pugi::xml_node &node)
{
    QString text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
    return text;
}

QString scalarText(const QVariant &value)
{
    // QVariant would turn a bool into "true" or "false"; the XML carries 1 or 0.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// Depth of the deepest element below the node, checked without recursion.
bool withinDepth(const pugi::xml_node &root, int limit)
{
    struct Walker : pugi::xml_tree_walker
    {
        int limit = 0;
        bool ok = true;
        bool for_each(pugi::xml_node &) override
        {
            // The root element has depth 0 and text nodes count as a level. With a limit of 32, a
            // chain of 32 nested elements passes if the innermost is empty, but text inside it
            // sits at depth 32 and fails.
            if (depth() >= limit) {
                ok = false;
                return false;
            }
            return true;
        }
    } walker;
    walker.limit = limit;
    const_cast<pugi::xml_node &>(root).traverse(walker);
    return walker.ok;
}

}   // namespace

bool QNXMLConverter::isXMLName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Works on UTF-16 units, so letters outside the basic plane, stored as surrogate pairs, are
    // refused.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool start = c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
        const bool other = c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (i == 0 ? !start : !(start || other))
            return false;
    }
    return true;
}

void QNXMLConverter::convert(const QVariant &value, const QString &tag, pugi::xml_node &parent)
{
    if (!value.isValid() || value.isNull())
        return;
    // A list has no element of its own: each item is appended under the same tag, so "a" with 1
    // and 2 gives two sibling a elements. An empty list leaves no trace, and lists within lists
    // are flattened.
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            convert(item, tag, parent);
        return;
    }
    // Skips the value with everything below it, before anything is appended to the parent.
    if (!isXMLName(tag))
        return;
    const std::string name = tag.toStdString();
    pugi::xml_node element = parent.append_child(name.c_str());
    // The map hands out its entries sorted by key, so the order of the elements is stable.
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            convert(it.value(), it.key(), element);
        return;
    }
    element.text().set(scalarText(value).toStdString().c_str());
}

std::optional<QByteArray> QNXMLConverter::copyXMLWithPropertyList(const QVariantMap &propertyList,
                                                                  const QString &rootName)
{
    if (!isXMLName(rootName))
        return std::nullopt;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(rootName.toStdString().c_str());
    for (auto it = propertyList.cbegin(); it != propertyList.cend(); ++it)
        convert(it.value(), it.key(), root);
    ByteWriter writer;
    // The flag only stops pugixml from adding a default declaration; the node appended above is
    // still written.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

std::optional<QVariant> QNXMLConverter::copyNodeValue(const pugi::xml_node &node)
{
    if (!node)
        return std::nullopt;
    // Children of each name in document order, names in order of first appearance.
    QStringList names;
    QHash<QString, QList<pugi::xml_node>> byName;
    // Comments and text between elements are passed over here; text counts only if no child
    // element is found.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = nameOf(child);
        auto it = byName.find(name);
        if (it == byName.end()) {
            names.append(name);
            it = byName.insert(name, {});
        }
        it->append(child);
    }
    QVariantMap entries;
    for (const QString &name : names) {
        const QList<pugi::xml_node> &elements = byName[name];
        // A name seen once gives its value directly, a name seen more often a list in document
        // order. Two b elements and one c give a list under "b" and a single value under "c".
        if (elements.size() == 1) {
            if (std::optional<QVariant> value = copyNodeValue(elements.first()))
                entries.insert(name, *value);
            continue;
        }
        QVariantList values;
        for (const pugi::xml_node &element : elements)
            if (std::optional<QVariant> value = copyNodeValue(element))
                values.append(*value);
        entries.insert(name, values);
    }
    if (!entries.isEmpty())
        return entries;
    // An element without content gives an empty string, not nullopt.
    return leafText(node);
}

std::optional<QVariant> QNXMLConverter::copyDictWithData(const QByteArray &data)
{
    if (data.size() > kMaxDocumentBytes)
        return std::nullopt;
    pugi::xml_document document;
    // DOCTYPE nodes are kept so that a document carrying one can be refused as a whole.
    const unsigned options = pugi::parse_default | pugi::parse_doctype;
    // The encoding is fixed to UTF-8 rather than detected. Parsing fails without a root element,
    // so an empty buffer ends here.
    if (!document.load_buffer(data.constData(), size_t(data.size()), options, pugi::encoding_utf8))
        return std::nullopt;
    for (pugi::xml_node child : document.children())
        if (child.type() == pugi::node_doctype)
            return std::nullopt;
    // Must precede copyNodeValue, whose recursion goes as deep as the document does.
    if (!withinDepth(document, kMaxDepth))
        return std::nullopt;
    return copyNodeValue(document);
}

std::optional<QVariant> QNXMLConverter::copyDictWithURLString(const QString &urlString)
{
    QString path = urlString;
    const QUrl url(urlString);
    // A scheme of one letter is taken for a Windows drive, so "C:/a.xml" stays a path.
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) {
        if (!url.isLocalFile())
            return std::nullopt;
        path = url.toLocalFile();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDocumentBytes)
        return std::nullopt;
    // Asks for one byte above the limit, so a file that grew after the size check is refused by
    // copyDictWithData instead of being cut off.
    return copyDictWithData(file.read(kMaxDocumentBytes + 1));
}
