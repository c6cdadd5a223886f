/*
 * Looks each setting up first in the process environment, under a name derived from its key, and
 * then in the dictionary that load or setValues put in place. The typed readers convert what they
 * find and give the caller's fallback when it does not convert. The environment is asked again on
 * each call, while the dictionary stays until it is replaced as a whole.
 */
#include "Settings.h"

#include "Dictionary.h"
#include "PropertyList.h"

#include <QProcessEnvironment>

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

void Settings::load(const QString &plistPath)
{
    data = PropertyList::readDictionary(plistPath, PropertyList::kMaxMediumFileBytes);
}

void Settings::setValues(const QVariantMap &values)
{
    data = values;
}

QVariantMap Settings::values() const
{
    return data;
}

QString Settings::environmentName(const QString &key)
{
    // The final underscore of the prefix also keeps a leading capital or separator from adding a
    // second one, and a run of separators gives one: "a--b" becomes QN_A_B. A letter outside ASCII
    // counts as a separator, so the result is plain ASCII and the callers' toLatin1 loses nothing.
    QString name = QStringLiteral("QN_");
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            const QChar previous = i > 0 ? key.at(i - 1) : QChar();
            const QChar next = i + 1 < key.size() ? key.at(i + 1) : QChar();
            // A word starts at an upper-case letter after a lower-case letter or digit, and at the
            // last capital of an acronym that a lower-case word follows ("SNMPCommunity").
            const bool wordStart = c.isUpper() && (previous.isLower() || previous.isDigit() ||
                                                   (previous.isUpper() && next.isLower()));
            if (wordStart && !name.endsWith(QLatin1Char('_')))
                name += QLatin1Char('_');
            name += c.toUpper();
        } else if (!name.endsWith(QLatin1Char('_'))) {
            name += QLatin1Char('_');
        }
    }
    return name;
}

QVariant Settings::value(const QString &key, const QVariant &fallback) const
{
    // An override arrives as text whatever type the entry has, which is why the numeric and
    // boolean readers parse strings too. A variable set to an empty text still hides the entry.
    const QByteArray env = environmentName(key).toLatin1();
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    return data.value(key, fallback);
}

bool Settings::contains(const QString &key) const
{
    return qEnvironmentVariableIsSet(environmentName(key).toLatin1().constData()) || data.contains(key);
}

QString Settings::string(const QString &key, const QString &fallback) const
{
    const QVariant v = value(key);
    return Dict::isString(v) ? v.toString() : fallback;
}

qint64 Settings::integer(const QString &key, qint64 fallback) const
{
    return integerOf(value(key), fallback);
}

qint64 Settings::integer(const Key &key, qint64 fallback) const
{
    // Follows the same order as value(), with the name already worked out. A variable that is set
    // but does not parse gives the fallback, not the dictionary's number: "12x" with an entry of 5
    // and a fallback of 7 gives 7.
    if (qEnvironmentVariableIsSet(key.environment.constData())) {
        bool ok = false;
        const qint64 number = qgetenv(key.environment.constData()).toLongLong(&ok);
        return ok ? number : fallback;
    }
    return integerOf(data.value(key.name), fallback);
}

qint64 Settings::integerOf(const QVariant &v, qint64 fallback)
{
    if (Dict::isNumber(v))
        return v.toLongLong();
    if (Dict::isString(v)) {
        bool ok = false;
        const qint64 number = v.toString().toLongLong(&ok);
        return ok ? number : fallback;
    }
    return fallback;
}

bool Settings::boolean(const QString &key, bool fallback) const
{
    const QVariant v = value(key);
    if (Dict::isNumber(v))
        return v.toLongLong() != 0;
    if (Dict::isString(v)) {
        // Case is ignored, and a text outside the two lists, such as "on", ends at the fallback.
        const QString text = v.toString().toLower();
        if (text == QStringLiteral("1") || text == QStringLiteral("yes") || text == QStringLiteral("true"))
            return true;
        if (text == QStringLiteral("0") || text == QStringLiteral("no") || text == QStringLiteral("false"))
            return false;
    }
    return fallback;
}
