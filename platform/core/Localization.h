#pragma once
#include <QLocale>
#include <QString>

// Visible texts are looked up by key; the default text is shown when no translation has one.
namespace Localization {

// Installs the translations "<baseName>_<locale>.qm" from a folder (e.g. a bundle's Resources).
bool load(const QString &folder, const QString &baseName, const QLocale &locale);
void unload();

QString text(const char *key, const char *defaultText);
QString text(const QString &key, const QString &defaultText);

}   // namespace Localization
