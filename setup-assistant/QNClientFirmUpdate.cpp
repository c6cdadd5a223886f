#include "QNClientFirmUpdate.h"

#include "Log.h"
#include "NotificationCenter.h"
#include "StandardFolders.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

const QString QNClientFirmUpdate::didFinishDLNotification =
    QStringLiteral("QNClientFirmUpdateDidFinishDLNotofication");
const QString QNClientFirmUpdate::didFailDLNotification =
    QStringLiteral("QNClientFirmUpdateDidFailDLNotofication");
const QString QNClientFirmUpdate::didFailConnectionNotification =
    QStringLiteral("QNClientFirmUpdateDidFailConnectionNotification");
const QString QNClientFirmUpdate::serverErrConnectionNotification =
    QStringLiteral("QNClientFirmUpdateServerErrConnectionNotofication");

namespace {

constexpr int kProbeTimeoutMs = 90 * 1000;
constexpr int kRequestTimeoutMs = 200 * 1000;
// Redirections the probe follows before it counts as failed; a server needs one or two.
constexpr int kMaxProbeRedirects = 5;

QNetworkRequest uncachedRequest(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    // The cache is neither read nor filled, so an old stored answer can never stand in for the
    // server's current one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);
    return request;
}

// The probe may be redirected, but never from https to http.
QNetworkRequest probeRequest(const QUrl &url)
{
    QNetworkRequest request = uncachedRequest(url, kProbeTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxProbeRedirects);
    return request;
}

int httpStatus(QNetworkReply *reply)
{
    // A reply without a status line has no such attribute, which converts to 0; callers read 0 as
    // "no HTTP answer".
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isHttp(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}   // namespace

QNClientFirmUpdate::QNClientFirmUpdate(QObject *parent) : QObject(parent) {}

QNClientFirmUpdate::~QNClientFirmUpdate()
{
    cancelFirmUpdate();
    // The test matters: a QDir with an empty path means the current directory, which would then be
    // deleted. The answer file goes with the folder, so a receiver has to be done with its path
    // before this client is destroyed.
    if (!mDownloadFolder.isEmpty())
        QDir(mDownloadFolder).removeRecursively();
}

void QNClientFirmUpdate::post(const QString &name, const QVariantMap &userInfo)
{
    NotificationCenter::defaultCenter().post(name, this, userInfo);
}

void QNClientFirmUpdate::checkFirmUpdate(const QString &urlString, const QByteArray &sendData)
{
    if (mConnection || mDownload)
        return;
    mSendData = sendData;
    const QUrl url(urlString);
    if (!isHttp(url)) {
        qnLog(QStringLiteral("! Firmware update server address is not http(s)"));
        // Reported after the caller has started waiting, like any other failed probe.
        QTimer::singleShot(0, this, [this] { post(didFailConnectionNotification); });
        return;
    }
    mConnection = manager.get(probeRequest(url));
    connect(mConnection, &QNetworkReply::finished, this, &QNClientFirmUpdate::connectionDidFinish);
}

void QNClientFirmUpdate::connectionDidFinish()
{
    QNetworkReply *reply = mConnection;
    if (!reply)
        return;
    // Cleared before the notifications, so a receiver that starts a new check finds no transfer
    // active. The reply itself stays usable below, since deleteLater waits for the event loop.
    mConnection = nullptr;
    reply->deleteLater();
    const int status = httpStatus(reply);
    // The status is examined before error(), because Qt reports 4xx and 5xx answers as errors as
    // well. A 503 is thus a server error, while a refused connection has status 0 and falls
    // through to the connection failure.
    if (status >= 400) {
        post(serverErrConnectionNotification);
        return;
    }
    if (reply->error() != QNetworkReply::NoError || status == 0) {
        post(didFailConnectionNotification);
        return;
    }
    startDownload(reply->url());
}

void QNClientFirmUpdate::startDownload(const QUrl &url)
{
    if (mDownloadFolder.isEmpty())
        mDownloadFolder = StandardFolders::makePrivateTemporaryFolder(QStringLiteral("qn-firmupdate"));
    mDownloadPath =
        mDownloadFolder.isEmpty() ? QString() : mDownloadFolder + QStringLiteral("/QnFirmUpdate.xml");
    mDownloadFile.close();
    mDownloadFile.setFileName(mDownloadPath);
    if (mDownloadPath.isEmpty() || !mDownloadFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        post(didFailDLNotification);
        return;
    }
    mDownloadBytes = 0;
    QNetworkRequest request = uncachedRequest(url, kRequestTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Content-Length", QByteArray::number(mSendData.size()));
    // The device's data goes only to the address the probe ended at: a redirection of the POST is
    // not followed but ends the request as failed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    mDownload = manager.post(request, mSendData);
    // The network thread reads no further ahead than the answer may be long.
    mDownload->setReadBufferSize(kMaxAnswerBytes);
    connect(mDownload, &QNetworkReply::readyRead, this, &QNClientFirmUpdate::downloadDidReceive);
    connect(mDownload, &QNetworkReply::finished, this, &QNClientFirmUpdate::downloadDidFinish);
}

void QNClientFirmUpdate::downloadDidReceive()
{
    if (!mDownload)
        return;
    const QByteArray bytes = mDownload->readAll();
    // The sum is made in 64 bits so it cannot wrap. With 1048000 bytes stored, 576 more reach the
    // limit of 1048576 and are kept; 577 are refused.
    if (mDownloadBytes + quint64(bytes.size()) > quint64(kMaxAnswerBytes)) {
        qnLog(QStringLiteral("! Firmware update answer is too large"));
        QNetworkReply *reply = mDownload;
        // Cleared before abort(), which emits finished at once; downloadDidFinish then returns
        // early and the failure is posted a single time.
        mDownload = nullptr;
        reply->abort();
        reply->deleteLater();
        mDownloadFile.close();
        post(didFailDLNotification);
        return;
    }
    mDownloadBytes += quint32(bytes.size());
    mDownloadFile.write(bytes);
}

void QNClientFirmUpdate::downloadDidFinish()
{
    QNetworkReply *reply = mDownload;
    if (!reply)
        return;
    downloadDidReceive();
    if (!mDownload)
        return;
    mDownload = nullptr;
    reply->deleteLater();
    const bool written = mDownloadFile.flush();
    mDownloadFile.close();
    // An error page or a redirection is not an answer.
    if (reply->error() != QNetworkReply::NoError || httpStatus(reply) >= 300 || !written) {
        post(didFailDLNotification);
        return;
    }
    post(didFinishDLNotification, {{QStringLiteral("path"), mDownloadPath}});
}

void QNClientFirmUpdate::cancelFirmUpdate()
{
    // Each pointer is emptied before its reply is aborted, so the finished handlers see null and a
    // cancelled transfer posts nothing.
    for (QPointer<QNetworkReply> *transfer : {&mConnection, &mDownload}) {
        if (QNetworkReply *reply = *transfer) {
            *transfer = nullptr;
            reply->abort();
            reply->deleteLater();
        }
    }
    mDownloadFile.close();
}
