#pragma once
#include "NotificationCenter.h"
#include "QNInfoFirmUpdate.h"

#include <QString>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <optional>

class QNClientFirmUpdate;

// One firmware update check: reads the device's firmware information, sends it to the update
// server and waits up to 4 seconds for the answer, running the calling thread's event loop
// meanwhile. The server decides; the result is the download address of an update tool.
class QNFirmUpdateCheckController
{
public:
    // Status values.
    static constexpr int kStatusWaiting = 0;
    static constexpr int kStatusServerUnreachable = 3;   // also an HTTP status of 400 or more
    static constexpr int kStatusDownloadFailed = 4;

    // Path of the update service below the test server's address.
    static const QString kTestServerPath;

    QNFirmUpdateCheckController();
    ~QNFirmUpdateCheckController();
    QNFirmUpdateCheckController(const QNFirmUpdateCheckController &) = delete;
    QNFirmUpdateCheckController &operator=(const QNFirmUpdateCheckController &) = delete;

    // The tool's address for the device record; "" when the answer names none, nullopt when there
    // is no answer.
    std::optional<QString> getNewFirmUpdateToolPath(const QVariantMap &device);
    // The answer for the device firmware information, or nullopt.
    std::optional<QNInfoFirmUpdate> getNewFirmwareInfo(const QVariantMap &deviceFirmInfo);
    // Builds the request and sends it; false when it could not be built or the check is cancelled.
    bool queryNewFirmwareInfo(const QVariantMap &deviceFirmInfo);

    // The request body last sent (for diagnostics).
    QByteArray requestXML() const { return mRequestXML; }
    const QNInfoFirmUpdate &requestInfo() const { return mRequestInfo; }
    // The server's answer to the last request; nullopt while none came.
    const std::optional<QNInfoFirmUpdate> &answerInfo() const { return mAnswerInfo; }
    // The server's address chosen by the settings.
    static QString serverURL();

    int mStatus() const { return _mStatus; }
    void setMStatus(int status) { _mStatus = status; }
    int mCancelFlag() const { return _mCancelFlag; }
    void setMCancelFlag(int flag) { _mCancelFlag = flag; }

private:
    void registNotification();
    void removeNotification();

    std::atomic<int> _mStatus{kStatusWaiting};
    std::atomic<int> _mCancelFlag{0};
    std::unique_ptr<QNClientFirmUpdate> mClient;
    QNInfoFirmUpdate mRequestInfo;
    std::optional<QNInfoFirmUpdate> mAnswerInfo;
    QByteArray mRequestXML;
    QList<NotificationCenter::Token> mObservers;
};
