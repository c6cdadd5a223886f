#include "QNURLDownload.h"

#include "Log.h"
#include "Settings.h"
#include "StandardFolders.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kTimeoutMs = 60 * 1000;
constexpr qint64 kDefaultMaxBytes = qint64(256) * 1024 * 1024;
// How much the network thread reads ahead of us; without a bound it keeps reading while the
// announced length is still being checked, and holds all of it in memory.
constexpr qint64 kReadAheadBytes = qint64(1) * 1024 * 1024;
// A tool server needs a redirection or two, never from https to http.
constexpr int kMaxRedirects = 5;

bool isHttp(const QString &urlString)
{
    const QUrl url(urlString);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}   // namespace

QNURLDownload::QNURLDownload(const QString &urlString, QObject *parent) : QObject(parent)
{
    resetURLString(urlString);
}

QNURLDownload::~QNURLDownload()
{
    dropConnection();
    removeFile();
}

void QNURLDownload::resetURLString(const QString &urlString)
{
    // A null string keeps the address set before, while an unusable one clears it.
    if (urlString.isNull()) {
        qnLog(QStringLiteral("urlStr is nil"));
        return;
    }
    if (!isHttp(urlString)) {
        qnLog(QStringLiteral("! Download address is not http(s)"));
        _urlString.clear();
        return;
    }
    _urlString = urlString;
}

void QNURLDownload::dropConnection()
{
    // The pointer is cleared before abort(), because abort() emits finished() at once; didFinish
    // then finds null and reports no failure for a download dropped on purpose.
    if (QNetworkReply *reply = myConnection) {
        myConnection = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void QNURLDownload::removeFile()
{
    receiveFile.close();
    if (!receiveFolder.isEmpty())
        QDir(receiveFolder).removeRecursively();
    receiveFolder.clear();
}

// Drops the connection and what was received of it.
void QNURLDownload::fail(const QString &error)
{
    dropConnection();
    removeFile();
    if (_delegate)
        _delegate->downloadFailWithError(error);
}

void QNURLDownload::startDownloadWithuserState(const QVariant &)
{
    dropConnection();
    removeFile();
    receivedBytes = 0;
    totalBytes = -1;
    maxBytes = Settings::instance().integer(QStringLiteral("FirmUpdateToolMaxBytes"), kDefaultMaxBytes);
    QString error;
    if (_urlString.isEmpty()) {
        error = QStringLiteral("No download address");
    } else {
        receiveFolder = StandardFolders::makePrivateTemporaryFolder(QStringLiteral("qn-download"));
        receiveFile.setFileName(receiveFolder + QStringLiteral("/download"));
        if (receiveFolder.isEmpty() || !receiveFile.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                                         QFile::ReadOwner | QFile::WriteOwner))
            error = QStringLiteral("No file to download into");
    }
    if (!error.isEmpty()) {
        QTimer::singleShot(0, this, [this, error] {
            if (_delegate)
                _delegate->downloadFailWithError(error);
        });
        return;
    }
    QNetworkRequest request{QUrl(_urlString)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTimeoutMs);
    myConnection = manager.get(request);
    myConnection->setReadBufferSize(kReadAheadBytes);
    connect(myConnection, &QNetworkReply::metaDataChanged, this, &QNURLDownload::didReceiveResponse);
    connect(myConnection, &QNetworkReply::readyRead, this, &QNURLDownload::didReceiveData);
    connect(myConnection, &QNetworkReply::finished, this, &QNURLDownload::didFinish);
}

void QNURLDownload::cacelDownload()
{
    dropConnection();
    receiveFile.close();
}

void QNURLDownload::didReceiveResponse()
{
    if (!myConnection)
        return;
    const QVariant length = myConnection->header(QNetworkRequest::ContentLengthHeader);
    totalBytes = length.isValid() ? length.toLongLong() : -1;
    if (totalBytes > maxBytes)
        fail(QStringLiteral("The download announces %1 bytes, more than the %2 allowed")
                 .arg(totalBytes)
                 .arg(maxBytes));
}

void QNURLDownload::didReceiveData()
{
    if (!myConnection)
        return;
    const QByteArray bytes = myConnection->readAll();
    if (bytes.isEmpty())
        return;
    if (bytes.size() > maxBytes - receivedBytes) {
        fail(QStringLiteral("The download is longer than the %1 bytes allowed").arg(maxBytes));
        return;
    }
    if (receiveFile.write(bytes) != bytes.size()) {
        fail(QStringLiteral("The download could not be written"));
        return;
    }
    receivedBytes += bytes.size();
    // Both counts as unsigned, so an unannounced length (-1) keeps the bar near 0.
    const float percent =
        totalBytes == 0 ? 100.0f : float(quint64(receivedBytes)) / float(quint64(totalBytes)) * 100.0f;
    if (_delegate)
        _delegate->updateProgress(percent);
}

void QNURLDownload::didFinish()
{
    QNetworkReply *reply = myConnection;
    if (!reply)
        return;
    didReceiveData();
    if (!myConnection)
        return;
    myConnection = nullptr;
    reply->deleteLater();
    const bool written = receiveFile.flush();
    receiveFile.close();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString error;
    if (reply->error() != QNetworkReply::NoError || status >= 400)
        error = reply->errorString();
    // A connection closed before the announced length arrived can end without an error; the
    // tool is then incomplete. (With a content encoding the length counts the encoded bytes.)
    else if (totalBytes >= 0 && receivedBytes < totalBytes && !reply->hasRawHeader("Content-Encoding"))
        error = QStringLiteral("The download ended early");
    else if (!written)
        error = QStringLiteral("The download could not be written");
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    if (_delegate)
        _delegate->didDownloadSuccess(receiveFile.fileName(), QVariant());
}
