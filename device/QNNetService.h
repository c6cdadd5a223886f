#pragma once
#include "DnssdService.h"

#include <QString>
#include <QStringList>
#include <optional>

// Reads of a resolved service's record. Each gives nullopt when there is no service, the service
// has no TXT record (not resolved), its type has no such key, or the key is absent or not UTF-8.
std::optional<QString> QNNetServiceCopyDeviceURI(const DnssdService *service);
std::optional<QString> QNNetServiceCopyManufacturer(const DnssdService *service);
std::optional<QString> QNNetServiceCopyModel(const DnssdService *service);
std::optional<QString> QNNetServiceCopyNote(const DnssdService *service);
// nullopt when the service has no address.
std::optional<QStringList> QNNetServiceCopyIPAddressList(const DnssdService *service);
// The TXT value "pdl" names "image/urf" (any letter case).
bool QNNetServiceSupportsURF(const DnssdService *service);
