#pragma once
#include "SelfSignedCertificate.h"
#include "VirtualSetupConfig.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <functional>

class QSslSocket;

// The set-up web service of a device in wireless set-up mode: HTTPS with a certificate it makes
// at start, one JSON request per connection, POST /wlan/setup. "connect.ap" takes the home
// network's name and key, "get.assoc.result" reports after the configured number of pending polls
// whether the device could join it, "complete.setup" ends the set-up. Reports each request and
// what it received (the key only by its length); the set-up counts as done when "complete.setup"
// is accepted after a result of 1. Main thread.
class VirtualSetupService : public QObject
{
    Q_OBJECT
public:
    using Report = std::function<void(const QString &line)>;

    // `done` runs once, when the set-up has completed successfully.
    VirtualSetupService(QString name, VirtualSetupConfig config, Report report, std::function<void()> done);

    // Makes the certificate and listens; empty on success, else why not.
    QString start();
    QString url() const;

private:
    struct Reply
    {
        int status = 200;
        QByteArray body;
    };

    void accept();
    void receive(QSslSocket *socket, QByteArray &buffer);
    // Answers one request body, advancing the set-up as the device would.
    Reply answer(const QByteArray &request);
    Reply answerCommand(const QString &command, const QJsonObject &request);
    void exchanged();

    const QString name;
    const VirtualSetupConfig config;
    Report report;
    std::function<void()> done;
    QSslServer server;
    int requests = 0;    // every request read, dropped ones included
    int exchanges = 0;   // requests answered
    int polls = 0;
    int lastResult = 0;   // the last "assoc.result" reported
    bool completed = false;
};
