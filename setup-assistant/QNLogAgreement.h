#pragma once
#include <QLatin1String>
#include <QString>
#include <QUrl>

// The stored answer to the usage-information agreement: a property list with one boolean,
// "OndaraMac", in the folder "com.<vendor>.application" of the user's application data folder,
// named "com.<vendor in lower case>.application.log_Agreement.plist".
class QNLogAgreement
{
public:
    static constexpr QLatin1String kOndaraMac{"OndaraMac"};

    // The file's URL for the medium's vendor name; creates its folder if needed.
    static QUrl instLogAgreementlPlistURL();
    static QUrl instLogAgreementlPlistURL(const QString &venderName);
    // The boolean stored under the key; false when the file or the entry is missing or unreadable.
    static bool logAgrement(const QString &key);
    static bool logAgrement(const QString &key, const QString &venderName);
    // Replaces the file with {"OndaraMac": allowed}, atomically; false when it cannot be written.
    static bool instLogAgreementPlist(bool allowed);
    static bool instLogAgreementPlist(bool allowed, const QString &venderName);
};
