/*
 * Fetches one address into memory and tells a delegate how it went. A start wipes the buffer and
 * the announced length, then the reply's signals drive the rest: headers set the length, data
 * fills the buffer and moves the progress, and the finish reports success or failure. myConnection
 * marks the running download; once it is null, late signals are ignored. The delegate is not owned
 * and must outlive the download or be unset.
 */
#include "QNURLDownload.h"

#include "Log.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kTimeoutMs = 60 * 1000;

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

void QNURLDownload::startDownloadWithuserState(const QVariant &)
{
    dropConnection();
    receiveData.clear();
    totalBytes = -1;
    if (_urlString.isEmpty()) {
        // Reported from the event loop, so the delegate is not called back inside the start call.
        // With this object as context, the call lapses if it is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (_delegate)
                _delegate->downloadFailWithError(QStringLiteral("No download address"));
        });
        return;
    }
    QNetworkRequest request{QUrl(_urlString)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Counts time without any transfer, so a slow download that keeps moving may take longer.
    request.setTransferTimeout(kTimeoutMs);
    myConnection = manager.get(request);
    connect(myConnection, &QNetworkReply::metaDataChanged, this, &QNURLDownload::didReceiveResponse);
    connect(myConnection, &QNetworkReply::readyRead, this, &QNURLDownload::didReceiveData);
    connect(myConnection, &QNetworkReply::finished, this, &QNURLDownload::didFinish);
}

void QNURLDownload::cacelDownload()
{
    dropConnection();
}

void QNURLDownload::didReceiveResponse()
{
    const QVariant length = myConnection->header(QNetworkRequest::ContentLengthHeader);
    totalBytes = length.isValid() ? length.toLongLong() : -1;
}

void QNURLDownload::didReceiveData()
{
    if (!myConnection)
        return;
    const QByteArray bytes = myConnection->readAll();
    if (bytes.isEmpty())
        return;
    receiveData += bytes;
    // Both counts as unsigned, so an unannounced length (-1) keeps the bar near 0.
    const float percent =
        totalBytes == 0 ? 100.0f : float(quint64(receiveData.size())) / float(quint64(totalBytes)) * 100.0f;
    if (_delegate)
        _delegate->updateProgress(percent);
}

void QNURLDownload::didFinish()
{
    QNetworkReply *reply = myConnection;
    if (!reply)
        return;
    // Fetches what is still unread; it goes through myConnection and so must come before the
    // pointer is cleared.
    didReceiveData();
    myConnection = nullptr;
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        if (_delegate)
            _delegate->downloadFailWithError(reply->errorString());
        return;
    }
    // A connection closed before the announced length arrived can end without an error; the
    // tool is then incomplete. (With a content encoding the length counts the encoded bytes.)
    if (totalBytes >= 0 && receiveData.size() < totalBytes && !reply->hasRawHeader("Content-Encoding")) {
        if (_delegate)
            _delegate->downloadFailWithError(QStringLiteral("The download ended early"));
        return;
    }
    // The delegate gets a reference to the buffer, which the next start empties; it must copy the
    // data to keep it.
    if (_delegate)
        _delegate->didDownloadSuccess(receiveData, QVariant());
}
