#pragma once
#include <QLocale>

// The user's locale, injectable for tests.
namespace CurrentLocale {

QLocale get();
void set(const QLocale &locale);
void reset();

// ISO 3166 country code in lower case, empty when the locale names no country.
QString countryCode(const QLocale &locale);
QString languageCode(const QLocale &locale);

}   // namespace CurrentLocale
