#pragma once
#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

// What a QNURLDownload reports, on the thread that started it.
class QNURLDownloadDelegate
{
public:
    virtual ~QNURLDownloadDelegate() = default;
    virtual void updateProgress(float percent) = 0;
    // `filePath` is the downloaded body, in a private folder (0700, the file 0600) that the
    // download removes when it is destroyed or started again: keep what is needed before that.
    virtual void didDownloadSuccess(const QString &filePath, const QVariant &userState) = 0;
    virtual void downloadFailWithError(const QString &error) = 0;
};

// Downloads one http(s) address into a private file, reporting progress as a percentage of the
// length the server announced. A body longer than the "FirmUpdateToolMaxBytes" setting (256 MiB)
// fails: at once when its announced length is longer, else when it grows past the limit.
class QNURLDownload : public QObject
{
    Q_OBJECT
public:
    // An address that is missing or not http(s) is left unset; starting then fails.
    explicit QNURLDownload(const QString &urlString, QObject *parent = nullptr);
    ~QNURLDownload() override;

    void resetURLString(const QString &urlString);
    QString urlString() const { return _urlString; }
    void setDelegate(QNURLDownloadDelegate *delegate) { _delegate = delegate; }
    QNURLDownloadDelegate *delegate() const { return _delegate; }

    // A GET that ignores cached data, 60-second time-out; a running download is dropped first.
    void startDownloadWithuserState(const QVariant &userState = {});
    void cacelDownload();

private:
    void didReceiveResponse();
    void didReceiveData();
    void didFinish();
    void fail(const QString &error);
    void dropConnection();
    void removeFile();

    QNetworkAccessManager manager;
    QString receiveFolder;
    QFile receiveFile;
    qint64 receivedBytes = 0;
    qint64 maxBytes = 0;
    qint64 totalBytes = -1;
    QPointer<QNetworkReply> myConnection;
    QNURLDownloadDelegate *_delegate = nullptr;
    QString _urlString;
};
