/*
 * Forwards SNMP requests to the agent and sends its replies back after a delay. Each client gets
 * its own upstream socket, because the socket a reply arrives on is what tells whose reply it is.
 * With a negative delay requests are taken in and dropped.
 */
#include "VirtualSnmpRelay.h"

#include <QNetworkDatagram>
#include <QTimer>

namespace {

// Clients seen at once: the assistant and a test's tools need only a few.
constexpr size_t kMaxClients = 64;

}   // namespace

VirtualSnmpRelay::VirtualSnmpRelay(const QHostAddress &address, quint16 agentPort, int delayMs)
    : address(address), agentPort(agentPort), delayMs(delayMs)
{
    connect(&socket, &QUdpSocket::readyRead, this, &VirtualSnmpRelay::readRequests);
}

QString VirtualSnmpRelay::listen(quint16 port)
{
    if (!socket.bind(address, port))
        return QStringLiteral("cannot bind %1:%2: %3")
            .arg(address.toString())
            .arg(port)
            .arg(socket.errorString());
    return QString();
}

void VirtualSnmpRelay::readRequests()
{
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram request = socket.receiveDatagram();
        // The datagram has been read even when it is dropped; left unread it would keep readyRead
        // from coming again.
        if (delayMs < 0 || !request.isValid())
            continue;
        const auto key =
            std::make_pair(request.senderAddress().toIPv4Address(), quint16(request.senderPort()));
        auto found = clients.find(key);
        if (found == clients.end()) {
            // Clearing closes the upstream sockets, so replies still due from the agent are lost,
            // while those already waiting in a timer go out.
            if (clients.size() >= kMaxClients)
                clients.clear();
            Client client{request.senderAddress(), quint16(request.senderPort()),
                          std::make_unique<QUdpSocket>()};
            if (!client.upstream->bind(address, 0))
                continue;
            found = clients.emplace(key, std::move(client)).first;
            // Map nodes do not move, so this pointer stays good until the entry is erased, which
            // also ends the connection along with its socket.
            Client *entry = &found->second;
            connect(entry->upstream.get(), &QUdpSocket::readyRead, this,
                    [this, entry] { readReplies(*entry); });
        }
        found->second.upstream->writeDatagram(request.data(), address, agentPort);
    }
}

void VirtualSnmpRelay::readReplies(Client &client)
{
    while (client.upstream->hasPendingDatagrams()) {
        const QByteArray reply = client.upstream->receiveDatagram().data();
        // The reply and its destination are copied, since the client's entry may be gone when the
        // timer fires. Sending from `socket` makes the reply come from the address and port the
        // client asked.
        QTimer::singleShot(delayMs, this, [this, reply, to = client.address, port = client.port] {
            socket.writeDatagram(reply, to, port);
        });
    }
}
