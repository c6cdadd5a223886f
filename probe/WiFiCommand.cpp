// ondara-probe wifi: the computer's Wi-Fi as a device would be given it, and the networks in range.
#include "Commands.h"
#include "NetworkManagerWiFi.h"
#include "QNWiFiInfoOfMac.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>

namespace {

const char usage[] = "usage: ondara-probe wifi info [--show-key] | wifi scan [--pattern RE]\n";
constexpr NetworkManagerWiFi::Timeout scanTimeout{15000};

int usageError(const QString &reason)
{
    return usageFailure("wifi", reason, usage);
}

int failure(const QString &reason)
{
    return operationFailure("wifi", reason);
}

// The four entries as JSON; the key only as its length unless asked for.
int info(bool showKey)
{
    QNWiFiInfoOfMac wifi;
    const auto dictionary = wifi.getWiFiInformationForWLANAssistant();
    // The reason is asked of the same object that made the failed attempt.
    if (!dictionary)
        return failure(wifi.failureReason());
    QJsonObject json = QJsonObject::fromVariantMap(*dictionary);
    // take() removes the key from the object as its length is read, so the key itself never
    // reaches the output. A key of eight characters leaves "KeyMaterialLength": 8, and a missing
    // one gives 0.
    if (!showKey) {
        json.insert(QStringLiteral("KeyMaterialLength"),
                    json.take(QNWiFiInfoOfMac::KeyMaterialKey).toString().size());
    }
    std::fputs(QJsonDocument(json).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

// The names of the networks in range, once each, in the order of the scan.
int scan(const QRegularExpression &pattern)
{
    NetworkManagerWiFi wifi;
    const auto device = wifi.wifiDevice();
    if (!device)
        return failure(device.reason());
    const auto accessPoints = wifi.scan(device.value(), scanTimeout);
    if (!accessPoints)
        return failure(accessPoints.reason());
    QStringList names;
    // Several access points can share one name, hence the test for names already listed. The
    // pattern may match anywhere in a name: "net" finds "HomeNetwork", because runWiFiCommand()
    // makes it ignore case.
    for (const WiFiAccessPoint &ap : accessPoints.value())
        if (!names.contains(ap.ssid) && pattern.match(ap.ssid).hasMatch())
            names.append(ap.ssid);
    for (const QString &name : names)
        std::printf("%s\n", name.toUtf8().constData());
    return 0;
}

}   // namespace

int runWiFiCommand(const QStringList &arguments)
{
    const QString action = arguments.value(0);
    if (action == QLatin1String("info")) {
        if (arguments.size() == 1 ||
            (arguments.size() == 2 && arguments.at(1) == QLatin1String("--show-key")))
            return info(arguments.size() == 2);
        return usageError(QStringLiteral("info takes only --show-key"));
    }
    if (action == QLatin1String("scan")) {
        QRegularExpression pattern;
        if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--pattern"))
            pattern = QRegularExpression(arguments.at(2), QRegularExpression::CaseInsensitiveOption);
        else if (arguments.size() != 1)
            return usageError(QStringLiteral("scan takes only --pattern RE"));
        if (!pattern.isValid())
            return failure(QStringLiteral("invalid pattern: ") + pattern.errorString());
        return scan(pattern);
    }
    return usageError(action.isEmpty() ? QStringLiteral("info or scan is needed")
                                       : QStringLiteral("unknown action '%1'").arg(action));
}
