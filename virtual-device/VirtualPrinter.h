#pragma once
#include "PjlResponder.h"
#include "VirtualPrinterConfig.h"

#include <QByteArray>
#include <deque>
#include <map>
#include <mutex>
#include <set>

// The USB side of one simulated printer: its descriptors, control requests, interface settings
// and bulk pipes. Thread-safe; the server and a test may use it at once.
class VirtualPrinter
{
public:
    using Report = PjlResponder::Report;

    // `report` receives the printer's progress lines, each starting with its name.
    explicit VirtualPrinter(VirtualPrinterConfig config, Report report = {});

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
    // Every progress line the printer reported so far.
    QStringList reports() const;

private:
    QByteArray deviceDescriptor() const;
    std::optional<QByteArray> stringDescriptor(uint8_t index) const;
    QByteArray deviceID() const;
    bool stalls(const char *request) const;
    bool endpointActive(uint8_t endpoint) const;   // caller holds the mutex
    void queueReply(const QByteArray &reply);      // caller holds the mutex

    const VirtualPrinterConfig configuration;
    mutable std::mutex mutex;
    std::map<uint8_t, uint8_t> alternates;
    std::set<uint8_t> halted;
    bool isHeld;
    int shortWritesLeft;
    PjlResponder pjl;
    QByteArray input;
    std::deque<QByteArray> laterPieces;   // a reply's pieces that the IN pipe has not offered yet
    int gapReadsLeft = 0;                 // empty reads before the next piece
    QByteArray output;
    QStringList reported;
};
