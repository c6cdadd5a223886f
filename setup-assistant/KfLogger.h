#pragma once
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QVariantMap>

// The analytics client. It queues the events it is given and, only while it has permission,
// posts them as one JSON document to the configuration's "qnanalytics.baseUrl" when an upload is
// forced. Without an address it only records. Events stay queued until a server accepts them.
// Lives on the thread that created it (the main thread).
class KfLogger : public QObject
{
    Q_OBJECT
public:
    static constexpr QLatin1String kBaseUrl{"qnanalytics.baseUrl"};

    explicit KfLogger(const QVariantMap &configuration,
                      QObject *parent = nullptr);   // initWithConfiguration:

    void setPermission(bool permission);
    void writeLog(const QVariantMap &event);
    void forceUpload();

    bool permission() const { return mPermission; }
    QList<QVariantMap> recordedEvents() const { return mEvents; }
    bool isUploading() const { return mUploading > 0; }
    // Runs the event loop until no upload is under way or the time is up; false on time-out.
    bool waitForUploads(int timeoutMilliseconds);
    // Deletes the logger once no upload is under way, so a replaced logger still delivers.
    void retireWhenIdle();

signals:
    void uploadFinished(bool accepted);

private:
    QVariantMap mConfiguration;
    QList<QVariantMap> mEvents;
    bool mPermission = false;
    bool mRetiring = false;
    int mUploading = 0;
    QNetworkAccessManager mNetwork;
};
