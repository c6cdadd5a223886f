#pragma once
#include "CupsPrintService.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The print queue for the chosen device, made from its device record and its model description.
namespace PrintQueuePlan {

// The driverless model of the print service, for devices that speak IPP.
inline const QString everywhere = QStringLiteral("everywhere");

// The instance name and domain of a "dnssd://" URI ("Büro (2)", "local."); nullopt for other URIs.
struct ServiceName
{
    QString name;
    QString domain;
};
std::optional<ServiceName> serviceNameOf(const QString &deviceURI);

// The device's own DNS-SD instance of the IPP service type, as a "dnssd://" URI ending in "/".
QString ippServiceURI(const ServiceName &service);

// The queue: named from "model name", printing to "device URI", shown as "display name" at
// "location". The model description's print queue model is its driver; without one, a device whose
// IPP service `ippURI` names gets the driverless model and that URI. nullopt when neither applies
// (or the record has no device URI): the device cannot get a queue.
std::optional<QueueRequest> request(const QVariantMap &device, const QVariantMap &modelDescription,
                                    const QString &ippURI);

}   // namespace PrintQueuePlan
