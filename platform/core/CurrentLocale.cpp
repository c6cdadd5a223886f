/*
 * Keeps an optional override of the system locale: set() fills it, reset() empties it, and get()
 * falls back to the system locale while it is empty. The code functions work on the locale passed
 * in, not on the override.
 */
#include "CurrentLocale.h"

#include <optional>

namespace {
std::optional<QLocale> &injected()
{
    static std::optional<QLocale> locale;
    return locale;
}
}   // namespace

namespace CurrentLocale {

QLocale get()
{
    return injected().value_or(QLocale::system());
}

void set(const QLocale &locale)
{
    injected() = locale;
}

void reset()
{
    injected().reset();
}

QString countryCode(const QLocale &locale)
{
    // Austrian German gives "at", while the C locale gives no country whatever territory it
    // reports.
    if (locale.territory() == QLocale::AnyTerritory || locale.language() == QLocale::C)
        return {};
    return QLocale::territoryToCode(locale.territory()).toLower();
}

QString languageCode(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    return QLocale::languageToCode(locale.language());
}

}   // namespace CurrentLocale
