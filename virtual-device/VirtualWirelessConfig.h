#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// One wireless network the device sees, and what it takes to join it.
struct VirtualWirelessNetwork
{
    QString ssid;
    int band = 1;   // 1, 2 or 3
    int mode = 1;   // 1 access point, 2 ad hoc
    int channel = 1;
    int signal = 3;      // 0 ... 5
    int security = 0;    // 1 none, 2 personal, 3 enterprise; 0: follows the authentication
    int encrypted = 0;   // 1 no, 2 yes; 0: follows the encryption
    int authentication = 1;
    int encryption = 1;
    // What a setting must use to join; 0: the listed authentication and encryption.
    int acceptedAuthentication = 0;
    int acceptedEncryption = 0;
    QString key;        // the WEP key as typed, or the passphrase
    QString user;       // enterprise user ID
    QString password;   // enterprise password

    int joinAuthentication() const
    {
        return acceptedAuthentication ? acceptedAuthentication : authentication;
    }
    int joinEncryption() const { return acceptedEncryption ? acceptedEncryption : encryption; }
};

struct VirtualWirelessCertificate
{
    int index = 0;
    QString name;
};

// The wireless side of a USB printer: its object store behind OBJQNNET, its scan list, how it
// settles a setting, and the faults of its IN pipe.
struct VirtualWirelessConfig
{
    std::optional<QString> option = QStringLiteral("1");   // DINQUIRE WLANOPTION; none: no answer

    // The device line of the scan list.
    QString modes = QStringLiteral("1");
    QString channels = QStringLiteral("1-13");
    QString authMask = QStringLiteral("7D043");
    int caCertificates = 0;
    QString mac = QStringLiteral("00:80:92:AB:CD:EF");

    std::vector<VirtualWirelessNetwork> networks;
    int extraNetworks = 0;   // this many more open networks NET-001 ... listed after them
    std::vector<VirtualWirelessCertificate> certificates;

    int scanRounds = 0;         // the scan list answers -1 this many times after a scan request
    bool scanFails = false;     // the scan list answers -2
    int incompleteRounds = 0;   // then this many answers hold only the first half of the lines

    int statusPolls = 0;                        // the status stays 0 for this many reads after a setting
    bool statusSilent = false;                  // status reads get no answer
    QString reportCode = QStringLiteral("4");   // the report code value after a refused setting

    uint32_t pieceBytes = 0;   // a reply goes out in pieces of at most this many bytes; 0: whole
    int gapReads = 0;          // IN reads that find nothing between two pieces
    QByteArray stale;          // left in the IN pipe at attachment and after every job without a reply

    static std::optional<VirtualWirelessConfig> fromJson(const QJsonObject &object, QString &error);
};
