#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Program settings: a property-list resource of the program, each entry overridable by the
// environment variable QN_<NAME> (the key in upper case, words split at case changes and
// non-alphanumerics: "snmpPort" -> QN_SNMP_PORT, "FAQ_URL" -> QN_FAQ_URL,
// "SNMPCommunityOem" -> QN_SNMP_COMMUNITY_OEM).
class Settings
{
public:
    static Settings &instance();

    // Loads the dictionary of a medium's property list; earlier values are replaced.
    void load(const QString &plistPath);
    void setValues(const QVariantMap &values);
    QVariantMap values() const;   // the resource's dictionary, without overrides

    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    // A string setting; nullopt semantics: a missing or wrongly typed value gives the fallback.
    QString string(const QString &key, const QString &fallback = QString()) const;
    bool contains(const QString &key) const;
    qint64 integer(const QString &key, qint64 fallback) const;
    bool boolean(const QString &key, bool fallback) const;

    static QString environmentName(const QString &key);

    // A key whose environment name is worked out once, for a setting read on a hot path.
    class Key
    {
    public:
        explicit Key(const QString &name) : name(name), environment(environmentName(name).toLatin1()) {}

    private:
        friend class Settings;
        QString name;
        QByteArray environment;
    };
    qint64 integer(const Key &key, qint64 fallback) const;

private:
    static qint64 integerOf(const QVariant &v, qint64 fallback);

    QVariantMap data;
};
