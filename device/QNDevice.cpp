/*
 * Assembles device records for network services and USB devices as plain variant maps. The network
 * form reads its values from the service through the QNNetService functions, while both USB forms
 * share usbRecord() and differ in the keys they add. Missing values become empty strings, so the
 * common keys are present in every record.
 */
#include "QNDevice.h"

#include "QNNetService.h"

#include <QFile>
#include <QSysInfo>

namespace {

// Gives a QVariantList rather than a string list, the same type the USB records store under these
// keys.
QVariantList stringList(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

}   // namespace

QString QNDevice::hostLocation()
{
    // The name the user gave the computer (systemd's pretty host name), else the host name.
    QFile machineInfo(QStringLiteral("/etc/machine-info"));
    if (machineInfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = machineInfo.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.startsWith("PRETTY_HOSTNAME="))
                continue;
            // The prefix is 16 characters long. One matching pair of quotes is removed, so "Office
            // PC" in quotes yields Office PC; the length check keeps a lone quote from counting as
            // both ends. An empty value falls through to later lines and finally to the host name.
            QString name = QString::fromUtf8(line.mid(16)).trimmed();
            if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')) &&
                name.back() == name.front())
                name = name.mid(1, name.size() - 2);
            if (!name.isEmpty())
                return name;
        }
    }
    return QSysInfo::machineHostName();
}

QVariantMap QNDevice::initWithService(const DnssdService *service, const QStringList &types, Form form)
{
    const std::optional<QString> make = QNNetServiceCopyManufacturer(service);
    const std::optional<QString> model = QNNetServiceCopyModel(service);
    QVariantMap record{
        {QNDeviceKey::displayName, service ? service->name() : QString()},
        {QNDeviceKey::bonjourServiceType, stringList(types)},
        {QNDeviceKey::usbMFG, make.value_or(QString())},
        {QNDeviceKey::usbMDL, model.value_or(QString())},
        {QNDeviceKey::location, QNNetServiceCopyNote(service).value_or(QString())},
        {QNDeviceKey::isUSB, false},
        {QNDeviceKey::isNetwork, true},
        {QNDeviceKey::deviceURI, QNNetServiceCopyDeviceURI(service).value_or(QString())},
        {QNDeviceKey::ipAddressList,
         stringList(QNNetServiceCopyIPAddressList(service).value_or(QStringList()))},
    };
    if (form == Form::Ondara) {
        // Needs both parts: "Acme" and "X1" give "Acme X1", but with either one missing the text
        // stays empty, although the other still appears under its own key.
        record.insert(QNDeviceKey::modelName, make && model ? *make + QLatin1Char(' ') + *model : QString());
    } else {
        record.insert(QNDeviceKey::locationID, 0u);
        record.insert(QNDeviceKey::isEnableAirPrint, QNNetServiceSupportsURF(service));
    }
    return record;
}

namespace {

// `complete` guards every dereference below, so a caller may pass true only when make, model and
// URI all hold a value. When it is false the texts stay empty and the host name is not looked up.
QVariantMap usbRecord(bool complete, const std::optional<QString> &make, const std::optional<QString> &model,
                      const std::optional<QString> &deviceURI, bool withModelName)
{
    const QString makeAndModel = complete ? *make + QLatin1Char(' ') + *model : QString();
    QVariantMap record{
        {QNDeviceKey::displayName, makeAndModel},
        {QNDeviceKey::bonjourServiceType, QVariantList()},
        {QNDeviceKey::usbMFG, complete ? *make : QString()},
        {QNDeviceKey::usbMDL, complete ? *model : QString()},
        {QNDeviceKey::location, complete ? QNDevice::hostLocation() : QString()},
        {QNDeviceKey::isUSB, true},
        {QNDeviceKey::isNetwork, false},
        {QNDeviceKey::deviceURI, complete ? *deviceURI : QString()},
        {QNDeviceKey::ipAddressList, QVariantList()},
    };
    if (withModelName)
        record.insert(QNDeviceKey::modelName, makeAndModel);
    return record;
}

}   // namespace

QVariantMap QNDevice::initWithUsbMFG(const std::optional<QString> &make, const std::optional<QString> &model,
                                     const std::optional<QString> &deviceURI)
{
    return usbRecord(make && model && deviceURI, make, model, deviceURI, true);
}

QVariantMap QNDevice::initWithUsbMFG(const std::optional<QString> &make, const std::optional<QString> &model,
                                     const std::optional<QString> &deviceURI,
                                     std::optional<uint32_t> locationID, const QVariant &deviceTypeByUSB)
{
    // Tests presence, not value: a location ID of 0 counts as given, while a missing one blanks
    // all the texts even if make, model and URI are known.
    const bool complete = make && model && deviceURI && locationID;
    QVariantMap record = usbRecord(complete, make, model, deviceURI, false);
    record.insert(QNDeviceKey::locationID, complete ? *locationID : 0u);
    record.insert(QNDeviceKey::isEnableAirPrint, false);
    // Independent of `complete`, so an otherwise empty record can still carry the device type.
    if (deviceTypeByUSB.isValid())
        record.insert(QNDeviceKey::connectedDeviceTypeByUSB, deviceTypeByUSB);
    return record;
}
