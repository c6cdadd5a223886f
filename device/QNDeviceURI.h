#pragma once
#include <QString>
#include <optional>

// A make, model or serial escaped for a "usb://" URI: UTF-8 bytes percent-encoded (upper-case hex)
// except letters, digits and -._!$&'()*+,;:@ ; "~" is written %7E. The URI's own separators
// "/", "?" and "=" are encoded too, so a serial or model holding one still reads back whole.
// nullopt for a null text.
std::optional<QString> QNCreateEscapedURIComponent(const QString &text);

// "dnssd://" + escaped instance name + "." + type + domain, with "/?bidi" for
// "_pdl-datastream._tcp.". The name's UTF-8 bytes are percent-encoded except letters, digits and
// !$'*-._~ . nullopt when a part is null.
std::optional<QString> QNCreateDNSSDDeviceURI(const QString &name, const QString &type,
                                              const QString &domain);

// "usb://MAKE/MODEL?serial=SERIAL" (escaped), or "?location=" + the location ID in lower-case hex
// when `serial` is null or empty. A null make or model is written "Unknown".
QString QNCreateUSBDeviceURI(const QString &make, const QString &model, const QString &serial,
                             uint32_t locationID);
