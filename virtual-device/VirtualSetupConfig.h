#pragma once
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// How a device in wireless set-up mode serves its set-up web service (HTTPS, POST /wlan/setup,
// JSON in and out) and what it does wrong there on purpose. Per-command values are keyed by the
// request's "cmd" ("connect.ap", "get.assoc.result", "complete.setup").
// A whole number of min..max given as a JSON number; nothing for fractions, texts and other types.
std::optional<int> jsonWholeNumber(const QJsonValue &value, int min, int max);

struct VirtualSetupConfig
{
    QString address = QStringLiteral("192.168.118.1");   // where the service listens
    quint16 port = 443;                                  // 0: a free port
    QHash<QString, int> success;                         // "success" per command; 1 when absent
    QHash<QString, qint64> waitTime;                     // "wait.time" per command; 0 when absent
    int pendingPolls = 0;                 // polls answered with "assoc.result": 0 before the result
    std::optional<int> assocResult = 1;   // the result after them; nullopt: the member is left out
    QHash<QString, int> replyStatus;      // an HTTP status other than 200 per command
    QHash<QString, bool> notJson;         // a body that is no JSON per command
    int dropFirst = 0;                    // this many requests lose their connection, unanswered
    bool changeCertificate = false;       // a new certificate from the second exchange on

    static std::optional<VirtualSetupConfig> fromJson(const QJsonObject &object, QString &error);
};
