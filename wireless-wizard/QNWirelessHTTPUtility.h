#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <atomic>
#include <optional>

class QSslSocket;

// The set-up exchange with a device's set-up web service: hands over the home network's name and
// key ("connect.ap"), polls the device's association result ("get.assoc.result") and closes the
// set-up ("complete.setup"), each one HTTPS POST of a JSON object to /wlan/setup at the set-up
// address. Every exchange blocks the calling thread; one object serves one set-up.
//
// Each step makes up to three attempts, each on a connection of its own, while the outcome is a
// transport failure, pausing one second after each failed one. The device's certificate is
// accepted as it presents it, at the set-up address only, and pinned (SHA-256) by the first
// handshake: a later exchange of the same set-up that presents another certificate fails the
// set-up. The state fields may be read from any thread.
class QNWirelessHTTPUtility
{
public:
    // wlanAssistantState values.
    enum State
    {
        Initial = 0,
        NetworkAccepted = 2,    // "connect.ap" answered
        ResultReported = 3,     // the device reported an association result; closing
        TransportFailure = 4,   // the last attempt failed at the transport level
        Failed = 5,
        Completed = 6,
    };

    // Longest wait a device may ask for between exchanges.
    static constexpr qint64 maxWaitTimeSec = 3600;
    // At most this many poll answers are evaluated.
    static constexpr int maxPolls = 10;

    // At the set-up address and port of the settings (default 192.168.118.1:443).
    QNWirelessHTTPUtility();
    QNWirelessHTTPUtility(QString address, quint16 port);

    // The settings' set-up address and port.
    static QString setupAddress();
    static quint16 setupPort();

    // Hands over the network; 2 on success, 5 on failure (also for a missing name or key).
    int setWiFiSetting(const std::optional<QString> &ssid, const std::optional<QString> &pass);
    // Polls until the device reports a result, then closes the set-up; 6 on success, 5 on failure.
    int resultWiFiSetting();
    // Closes the set-up: 6 when the device associated and nothing failed, else 5.
    void completeWiFiSetting();
    // One attempt of an exchange with `body`; its outcome is in the state fields.
    void execHTTPRequest(const QJsonObject &body);
    // Sleeps waitTimeSec seconds (through the clock) when it is above 0.
    void waitHTTPRequest();

    // While the flag (owned by the caller) is set, no further attempt starts and no wait goes on:
    // the set-up fails.
    void setAbortFlag(const std::atomic<bool> *flag) { abortFlag = flag; }

    int wlanAssistantState() const { return state.load(); }
    int wlanAssistantWiFiSettingResult() const { return result.load(); }
    int httpRequestState() const { return requestState.load(); }
    qint64 waitTimeSec() const { return waitTime.load(); }

private:
    // The attempts of one step; state 5 after three transport failures.
    void exchange(const QJsonObject &body);
    // The reply of an attempt, or nullopt after a transport failure or a refused certificate
    // (the state says which).
    std::optional<QByteArray> transfer(const QByteArray &request);
    bool certificateAcceptable(const QSslSocket &socket);
    void readReply(int status, const QByteArray &body);

    bool aborted() const { return abortFlag && abortFlag->load(); }

    const QString address;
    const quint16 port;
    const std::atomic<bool> *abortFlag = nullptr;
    QByteArray pinnedCertificate;   // SHA-256 of the certificate of the first handshake
    std::atomic<int> state{Initial};
    std::atomic<int> result{0};
    std::atomic<int> requestState{0};
    std::atomic<qint64> waitTime{0};
};
