#pragma once
#include "PjlResponder.h"
#include "VirtualPrinterConfig.h"

#include <QByteArray>
#include <map>
#include <mutex>
#include <set>

// The USB side of one simulated printer: its descriptors, control requests, interface settings
// and bulk pipes. Thread-safe; the server and a test may use it at once.
class VirtualPrinter
{
public:
    explicit VirtualPrinter(VirtualPrinterConfig config);

    const VirtualPrinterConfig &config() const { return configuration; }

    // `data` is the OUT data, or receives the IN data (at most `length` bytes).
    IOReturn control(const UsbControlRequest &request, uint16_t length, QByteArray &data);
    std::vector<UsbInterfaceInfo> interfaces() const { return configuration.interfaces; }
    IOReturn setAlternateSetting(uint8_t interfaceNumber, uint8_t alternateSetting);
    uint8_t alternateSetting(uint8_t interfaceNumber) const;
    IOReturn bulkOut(uint8_t endpoint, QByteArrayView data, uint32_t &accepted);
    IOReturn bulkIn(uint8_t endpoint, uint32_t length, QByteArray &data);
    IOReturn clearHalt(uint8_t endpoint);

    bool held() const;
    void setHeld(bool held);
    // Bytes the printer sends next on its IN pipe, before any PJL reply.
    void queueInput(QByteArrayView bytes);
    // Everything written to the OUT pipe so far.
    QByteArray receivedOutput() const;

private:
    QByteArray deviceDescriptor() const;
    std::optional<QByteArray> stringDescriptor(uint8_t index) const;
    QByteArray deviceID() const;
    bool stalls(const char *request) const;
    bool endpointActive(uint8_t endpoint) const;   // caller holds the mutex

    const VirtualPrinterConfig configuration;
    mutable std::mutex mutex;
    std::map<uint8_t, uint8_t> alternates;
    std::set<uint8_t> halted;
    bool isHeld;
    int shortWritesLeft;
    PjlResponder pjl;
    QByteArray input;
    QByteArray output;
};
