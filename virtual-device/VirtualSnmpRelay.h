#pragma once
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <map>
#include <memory>

// Stands at the device's SNMP address in front of the real agent, which listens on another port,
// to play a device that answers late or not at all. Main thread.
class VirtualSnmpRelay : public QObject
{
public:
    // delayMs < 0: requests are read and never answered.
    VirtualSnmpRelay(const QHostAddress &address, quint16 agentPort, int delayMs);

    // Binds the public address; empty on success, else why not.
    QString listen(quint16 port);

private:
    struct Client
    {
        QHostAddress address;
        quint16 port;
        std::unique_ptr<QUdpSocket> upstream;   // the agent answers this socket
    };

    void readRequests();
    void readReplies(Client &client);

    QHostAddress address;
    quint16 agentPort;
    int delayMs;
    QUdpSocket socket;
    std::map<std::pair<quint32, quint16>, Client> clients;
};
