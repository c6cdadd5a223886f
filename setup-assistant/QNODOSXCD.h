#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The distribution description: what the medium beside the application bundle holds. Nothing is
// cached; every call reads the medium's property lists again.
class QNODOSXCD
{
public:
    // Reads the common info and the CD info it names and builds the description from them.
    static QVariantMap initWithCDInfo();
    // Builds the description; a CD info that could not be read (nullopt) gives the empty
    // description with "Interface Type" 0.
    static QVariantMap initWithCDInfoPlist(const std::optional<QVariantMap> &cdInfo,
                                           const QVariantMap &commonInfo);

    // The distribution interface type of the models, read from the medium's model info.
    static int getIFType(const QStringList &models);
    static int getIFType(const QStringList &models, const QVariantMap &modelInfoPlist);

    // The common info's "VenderName" with its spaces removed; "" when missing.
    static QString getVenderName();

    static QString convertRelativePathToFullPath(const QString &relativePath);

    // "delivery GROBAL", "delivery JPN", "delivery CHT" or "delivery CHS" for the current locale.
    static QString deliveryRegion();
    // A download address with its "us" path components replaced by the current locale's country.
    static QString localizeDownloadAddress(const QString &address);
    // The registration address for the current region; nullopt when the medium names none.
    static std::optional<QString> onlineRegistrationAddress(const QVariantMap &onlineRegistration);
};
