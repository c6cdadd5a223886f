/*
 * Decides whether the bytes received so far form a whole HTTP reply, and extracts status and body
 * when they do. It keeps no position between calls: the caller passes the growing buffer and each
 * call starts again at its first byte. The head is split into lines first, then chunked coding, a
 * stated length and the end of the connection are tried in that order. The reply's fields are
 * meaningful only after Complete, since the status is written before the body is known to be
 * whole.
 */
#include "WirelessSetupReply.h"

#include <QList>

namespace {

using Progress = WirelessSetupReply::Progress;

// A header's value in the head (lines after the status line), case of the name ignored.
QByteArray headerValue(const QList<QByteArray> &lines, QByteArrayView name)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A line with no colon, or with nothing before it, is skipped, and the first match wins.
        // Trimming also drops the '\r' that splitting at '\n' leaves behind.
        if (colon > 0 && lines[i].left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return lines[i].mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// Decodes a chunked body; every chunk size is checked against the bytes that follow it.
Progress dechunk(QByteArrayView data, QByteArray &body)
{
    qsizetype pos = 0;
    body.clear();
    // For "5\r\nhello\r\n0\r\n" the first size line ends at 1, the data runs from 3 to 8, and the
    // next size line starts at 10; its 0 ends the body.
    for (;;) {
        const qsizetype lineEnd = data.indexOf(QByteArrayView("\r\n"), pos);
        if (lineEnd < 0)
            return Progress::Incomplete;
        QByteArrayView sizeText = data.sliced(pos, lineEnd - pos);
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
            sizeText = sizeText.first(extension);
        bool valid = false;
        const qulonglong size = QByteArray(sizeText.trimmed().toByteArray()).toULongLong(&valid, 16);
        // Bounded before the cast to qsizetype, so the sums below cannot overflow.
        if (!valid || size > qulonglong(WirelessSetupReply::maxSize))
            return Progress::Malformed;
        pos = lineEnd + 2;
        if (size == 0)
            return Progress::Complete;   // trailers are not read
        // The 2 is the line break that must follow the chunk's data.
        if (data.size() - pos < qsizetype(size) + 2)
            return Progress::Incomplete;
        if (data.sliced(pos + qsizetype(size), 2) != QByteArrayView("\r\n"))
            return Progress::Malformed;
        body += data.sliced(pos, qsizetype(size));
        pos += qsizetype(size) + 2;
    }
}

}   // namespace

WirelessSetupReply::Progress WirelessSetupReply::parse(QByteArrayView data, bool closed,
                                                       WirelessSetupReply &reply)
{
    if (data.size() > maxSize)
        return Progress::Malformed;
    const qsizetype headEnd = data.indexOf(QByteArrayView("\r\n\r\n"));
    if (headEnd < 0)
        return Progress::Incomplete;
    const QList<QByteArray> lines = data.first(headEnd).toByteArray().split('\n');
    const QList<QByteArray> statusLine = lines[0].trimmed().split(' ');
    bool numeric = false;
    reply.status = statusLine.size() >= 2 ? statusLine[1].toInt(&numeric) : 0;
    // "HTTP/1.1 200 OK" gives 200. A line with fewer than two parts leaves `numeric` false and is
    // refused.
    if (!statusLine[0].startsWith("HTTP/1.") || !numeric || reply.status < 100 || reply.status > 599)
        return Progress::Malformed;
    const QByteArrayView rest = data.sliced(headEnd + 4);

    if (headerValue(lines, "transfer-encoding").compare("chunked", Qt::CaseInsensitive) == 0)
        return dechunk(rest, reply.body);
    if (const QByteArray length = headerValue(lines, "content-length"); !length.isEmpty()) {
        bool valid = false;
        const qlonglong expected = length.toLongLong(&valid);
        if (!valid || expected < 0 || expected > maxSize)
            return Progress::Malformed;
        // Too few bytes stay incomplete even after the connection has closed; bytes beyond the
        // stated length are dropped.
        if (rest.size() < expected)
            return Progress::Incomplete;
        reply.body = rest.first(qsizetype(expected)).toByteArray();
        return Progress::Complete;
    }
    if (!closed)
        return Progress::Incomplete;
    reply.body = rest.toByteArray();
    return Progress::Complete;
}
