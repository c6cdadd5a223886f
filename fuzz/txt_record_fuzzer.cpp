// Reads TXT wire data as a resolved service's record and builds every form of the device record.
#include "DnssdService.h"
#include "QNDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<DnssdTxtRecord> txt = DnssdTxtRecord::fromWireData(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    // Bytes refused as a TXT record end the run, since the service below needs a decoded one.
    if (!txt)
        return 0;
    // Each type gets a fresh service, and both forms are built from the same resolved one.
    for (const char *type : {"_pdl-datastream._tcp.", "_scanner._tcp.", "_http._tcp."}) {
        DnssdService service(QStringLiteral("Fuzzed (1) ü"), QString::fromLatin1(type),
                             QStringLiteral("local."));
        service.setResolved(QStringLiteral("h.local"), 1, *txt, {QStringLiteral("127.0.0.1")});
        for (QNDevice::Form form : {QNDevice::Form::Ondara, QNDevice::Form::Tamsin}) {
            const QVariantMap record = QNDevice::initWithService(&service, {QString::fromLatin1(type)}, form);
            // Host, port and address are fixed and non-empty, so the record must carry a device
            // URI whatever the TXT data says.
            if (record.value(QStringLiteral("device URI")).toString().isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
