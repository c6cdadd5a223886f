#include "QueueName.h"

namespace {

constexpr qsizetype maxBaseLength = 100;

bool keeps(QChar c)
{
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.');
}

bool isTaken(const QString &name, const QStringList &taken)
{
    return taken.contains(name, Qt::CaseInsensitive);
}

}   // namespace

QString queueNameForModel(const QString &model, const QStringList &taken)
{
    QString base;
    for (const QChar c : model) {
        if (keeps(c))
            base += c;
        else if (!base.endsWith(u'_'))
            base += u'_';
    }
    while (base.startsWith(u'_') || base.startsWith(u'.'))
        base.remove(0, 1);
    while (base.endsWith(u'_'))
        base.chop(1);
    base.truncate(maxBaseLength);
    if (base.isEmpty())
        base = QStringLiteral("Printer");
    QString name = base;
    for (int n = 2; isTaken(name, taken); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}
