#pragma once
#include "VirtualWirelessConfig.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The wireless side of the virtual printer's PJL interpreter: the object store behind OBJQNNET
// (DEFAULT writes, a DEFAULT naming an object selects it for the next INQUIRE), the scan list of
// INFO AVAILABLEWLAN, DINQUIRE WLANOPTION, and the setting a job writes from 458867 to 458865,
// applied when it names one of the configured networks with its key, its accepted
// authentication and encryption and this device's MAC address. Reports one line per job that
// wrote objects, secret values shown only by their length.
class VirtualWirelessDevice
{
public:
    using Report = std::function<void(const QString &line)>;

    VirtualWirelessDevice(VirtualWirelessConfig config, Report report);

    // The reply to one PJL command line; nullopt when the line is none of the wireless commands.
    std::optional<QByteArray> answer(const QByteArray &line);
    // A job ended: reports what it wrote outside a setting, and a setting it left unfinished.
    void endJob();

    const VirtualWirelessConfig &config() const { return configuration; }

    // The device's byte-list form of a text: lower-case hexadecimal pairs joined by "-", a single
    // byte as "0x41".
    static QString hexDash(const QByteArray &bytes);
    // The hexadecimal digits of a value in that form without separators; nullopt when malformed.
    static std::optional<QByteArray> hexDigits(const QString &value);

private:
    struct Write
    {
        QString key;
        QString value;
        bool malformed = false;
    };

    QByteArray objectCommand(const QByteArray &line, const QByteArray &command);
    void write(const QString &key, const QString &value);
    void completeSetting();
    QString refusal(const QMap<QString, QString> &objects) const;
    QString inquire();
    QStringList scanList();
    QStringList scanLines() const;
    static QString recorded(const std::vector<Write> &writes);

    const VirtualWirelessConfig configuration;
    const Report report;
    std::vector<VirtualWirelessNetwork> networks;   // the configured ones, then the generated ones
    QMap<QString, QString> store;
    QString selected;
    std::optional<std::vector<Write>> setting;   // open from its 458867 write to its 458865 write
    std::vector<Write> looseWrites;              // written in this job outside a setting
    std::optional<QString> verdict;              // the status a completed setting settles to
    int statusPollsLeft = 0;
    bool scanRequested = false;
    int scanRoundsLeft = 0;
    int incompleteRoundsLeft = 0;
};
