/*
 * Queues analytics events and posts them as JSON. writeLog appends, forceUpload sends the whole
 * queue, and the finished handler drops the sent events on success and emits uploadFinished, which
 * waitForUploads listens for. mUploading counts the posts under way and also decides when a
 * retired logger may delete itself.
 */
#include "KfLogger.h"

#include "Log.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

KfLogger::KfLogger(const QVariantMap &configuration, QObject *parent)
    : QObject(parent), mConfiguration(configuration)
{}

void KfLogger::setPermission(bool permission)
{
    mPermission = permission;
}

void KfLogger::writeLog(const QVariantMap &event)
{
    mEvents.append(event);
}

void KfLogger::forceUpload()
{
    // Permission is checked here and not in writeLog, so events logged without it wait and go out
    // with a later permitted upload.
    if (!mPermission || mEvents.isEmpty())
        return;
    const QUrl url(mConfiguration.value(kBaseUrl).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;

    QVariantMap configuration = mConfiguration;
    // The address only steers the upload and is kept out of the posted configuration.
    configuration.remove(kBaseUrl);
    QJsonArray events;
    for (const QVariantMap &event : std::as_const(mEvents))
        events.append(QJsonObject::fromVariantMap(event));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("configuration"),
                                                       QJsonObject::fromVariantMap(configuration)},
                                                      {QStringLiteral("events"), events}})
                                .toJson(QJsonDocument::Compact);
    // Events may be logged while the post is under way. With 5 sent and 2 added meanwhile, success
    // removes the first 5 and keeps the 2.
    const qsizetype sent = mEvents.size();

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A redirect is not followed: its 3xx status counts as not accepted, and the events stay
    // queued.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = mNetwork.post(request, body);
    ++mUploading;
    connect(reply, &QNetworkReply::finished, this, [this, reply, sent] {
        reply->deleteLater();
        // Lowered before the signal, so a waiting waitForUploads sees the new count when it wakes.
        --mUploading;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        if (accepted)
            mEvents.remove(0, qMin(sent, mEvents.size()));
        else
            qnLog(QStringLiteral("! Analytics upload failed (HTTP %1)").arg(status));
        emit uploadFinished(accepted);
        if (mRetiring && mUploading == 0)
            deleteLater();
    });
}

bool KfLogger::waitForUploads(int timeoutMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (mUploading > 0) {
        // The loop wakes after each finished upload, so the rest is worked out anew: 5000 ms with
        // 1200 gone leaves 3800.
        const qint64 left = timeoutMilliseconds - timer.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
        connect(this, &KfLogger::uploadFinished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void KfLogger::retireWhenIdle()
{
    mRetiring = true;
    if (mUploading == 0)
        deleteLater();
}
