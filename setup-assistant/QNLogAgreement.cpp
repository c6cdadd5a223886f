/*
 * Stores and reads the user's answer to the usage-information agreement in a property list per
 * vendor. The overloads without a vendor name take it from the medium, and the others do the work
 * on the path built by instLogAgreementlPlistURL(). An empty URL means the name was refused, and
 * both reading and writing then give false.
 */
#include "QNLogAgreement.h"

#include "Dictionary.h"
#include "Log.h"
#include "PropertyList.h"
#include "QNODOSXCD.h"
#include "SafeName.h"
#include "StandardFolders.h"

#include <QDir>

QUrl QNLogAgreement::instLogAgreementlPlistURL()
{
    return instLogAgreementlPlistURL(QNODOSXCD::getVenderName());
}

QUrl QNLogAgreement::instLogAgreementlPlistURL(const QString &venderName)
{
    // The vendor name comes from the medium: it may only ever name one folder.
    const QString folderName = safePathComponent(QStringLiteral("com.%1.application").arg(venderName));
    if (folderName.isEmpty())
        return QUrl();
    // The folder is created on reading too. For the vendor "Acme" it is "com.Acme.application",
    // while the file name starts with "com.acme.application".
    const QDir folder(QDir(StandardFolders::userApplicationData()).filePath(folderName));
    if (!folder.exists())
        QDir().mkpath(folder.path());
    return QUrl::fromLocalFile(
        folder.filePath(folderName.toLower() + QStringLiteral(".log_Agreement.plist")));
}

bool QNLogAgreement::logAgrement(const QString &key)
{
    return logAgrement(key, QNODOSXCD::getVenderName());
}

bool QNLogAgreement::logAgrement(const QString &key, const QString &venderName)
{
    qnLog(QDir::tempPath());
    const QUrl url = instLogAgreementlPlistURL(venderName);
    if (url.isEmpty())
        return false;
    // False covers both a stored refusal and a missing answer, so consent has to be explicit.
    return Dict::boolean(PropertyList::readDictionary(url.toLocalFile()), key).value_or(false);
}

bool QNLogAgreement::instLogAgreementPlist(bool allowed)
{
    return instLogAgreementPlist(allowed, QNODOSXCD::getVenderName());
}

bool QNLogAgreement::instLogAgreementPlist(bool allowed, const QString &venderName)
{
    const QUrl url = instLogAgreementlPlistURL(venderName);
    if (url.isEmpty())
        return false;
    return PropertyList::writeFile(url.toLocalFile(), QVariantMap{{kOndaraMac, allowed}});
}
