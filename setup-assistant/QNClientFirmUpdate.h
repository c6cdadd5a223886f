#pragma once
#include <QByteArray>
#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

// The exchange with the firmware update server: a GET probe of the address, then the request
// proper, a POST of the body to the probe's final address (after at most a few redirections, none
// from https to http; the POST itself is never redirected), whose answer is stored in a file of a
// private temporary folder. Lives on the thread that created it; its
// results are the four notifications below, posted on that thread with this client as sender.
class QNClientFirmUpdate : public QObject
{
    Q_OBJECT
public:
    static const QString didFinishDLNotification;   // userInfo "path": the answer file
    static const QString didFailDLNotification;
    static const QString didFailConnectionNotification;
    static const QString serverErrConnectionNotification;

    // The longest answer kept; a longer one counts as a failed download.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    explicit QNClientFirmUpdate(QObject *parent = nullptr);
    ~QNClientFirmUpdate() override;

    // Does nothing while a probe or a request is active. Addresses other than http(s) fail as an
    // unreachable server.
    void checkFirmUpdate(const QString &urlString, const QByteArray &sendData);
    void cancelFirmUpdate();

    quint32 downloadBytes() const { return mDownloadBytes; }

private:
    void connectionDidFinish();
    void startDownload(const QUrl &url);
    void downloadDidReceive();
    void downloadDidFinish();
    void post(const QString &name, const QVariantMap &userInfo = {});

    QNetworkAccessManager manager;
    QByteArray mSendData;
    QPointer<QNetworkReply> mConnection;
    QPointer<QNetworkReply> mDownload;
    QString mDownloadFolder;
    QString mDownloadPath;
    QFile mDownloadFile;
    quint32 mDownloadBytes = 0;
};
