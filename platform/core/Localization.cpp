/*
 * Keeps at most one translator, shared by all lookups through a static pointer. load() replaces
 * it, and text() asks it directly and falls back to the default text when it is absent or returns
 * an empty string.
 */
#include "Localization.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace {

constexpr const char *kContext = "QN";

std::unique_ptr<QTranslator> &translator()
{
    static std::unique_ptr<QTranslator> instance;
    return instance;
}

}   // namespace

namespace Localization {

bool load(const QString &folder, const QString &baseName, const QLocale &locale)
{
    // The old translator goes first, so a failed load leaves none and default texts are shown.
    unload();
    auto next = std::make_unique<QTranslator>();
    if (!next->load(locale, baseName, QStringLiteral("_"), folder))
        return false;
    // Qt does not take ownership; the static pointer must keep the object alive while it is
    // installed.
    QCoreApplication::installTranslator(next.get());
    translator() = std::move(next);
    return true;
}

void unload()
{
    if (translator()) {
        // Must come before the reset, or the application would keep a dangling pointer.
        QCoreApplication::removeTranslator(translator().get());
        translator().reset();
    }
}

QString text(const char *key, const char *defaultText)
{
    if (translator()) {
        const QString translated = translator()->translate(kContext, key);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(defaultText);
}

QString text(const QString &key, const QString &defaultText)
{
    if (translator()) {
        const QString translated = translator()->translate(kContext, key.toUtf8().constData());
        if (!translated.isEmpty())
            return translated;
    }
    return defaultText;
}

}   // namespace Localization
