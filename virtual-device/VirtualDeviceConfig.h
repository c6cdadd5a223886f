#pragma once
#include "VirtualFirmwareFaults.h"
#include "VirtualPrinterConfig.h"
#include "VirtualSetupConfig.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One firmware part as the device reports it: FIRMID and FIRMVER.
struct VirtualFirmwarePart
{
    QString id;
    QString version;
};

// One DNS-SD service the device announces. Type without the final dot ("_pdl-datastream._tcp").
struct VirtualServiceConfig
{
    QString type;
    quint16 port = 0;
    QList<QByteArray> txt;   // "key=value" entries in record order, the make and model entries included
};

// What the device does wrong on purpose.
struct VirtualDeviceFaults
{
    bool noSnmpReply = false;         // requests reach any of the device's addresses and are never answered
    QStringList noSnmpReplyOn;        // the addresses where requests are never answered
    int snmpDelayMs = 0;              // every reply is held back this long
    bool wrongCommunity = false;      // the agent knows only wrongCommunityName
    bool malformedTxt = false;        // the make, model and an empty-key entry of every TXT record are broken
    bool busyUsb = false;             // the USB device is claimed by another program
    VirtualFirmwareFaults firmware;   // how the firmware server treats the device's requests

    static inline const QString wrongCommunityName = QStringLiteral("qn-wrong-community");
};

// The network side of a device: its own loopback addresses and host name, its services, its agent.
struct VirtualNetworkConfig
{
    QStringList addresses;   // 127.x.y.z, at least one; resolvers report the first one first
    QString hostName;        // without ".local"
    QString instanceName;    // the services' instance name
    int activeIF = 1;        // 1 wired, 2 wireless
    std::vector<VirtualServiceConfig> services;
    QStringList communities;   // read-write communities of the agent
    int productResearch = 0;
    int operationHistory = 0;
    int cloudService = 0;
};

// One simulated device: identity, optionally a USB side and a network side, and its faults.
struct VirtualDeviceConfig
{
    QString name;
    QString make;
    QString model;
    QString serial;
    QString spec;
    std::vector<VirtualFirmwarePart> firmwareParts;
    std::optional<VirtualPrinterConfig> usb;
    std::optional<VirtualNetworkConfig> network;
    // In wireless set-up mode: the set-up service runs, and the network side starts once a set-up
    // has succeeded, as when the device has joined the home network.
    std::optional<VirtualSetupConfig> setup;
    VirtualDeviceFaults faults;
    // A group of this many network devices: see members().
    int repeat = 1;

    // The devices this entry stands for: itself, or for a group NAME-1..NAME-N at addresses counting
    // up from the first, with numbered instance names, host names and serials.
    std::vector<VirtualDeviceConfig> members() const;
    // The network addresses of every member, in member order.
    QStringList allAddresses() const;

    // The firmware description lines: MODEL, SPEC, then FIRMID and FIRMVER per part, each value quoted.
    QStringList firmwareLines() const;

    static std::optional<VirtualDeviceConfig> fromJson(const QJsonObject &object, QString &error);
};

// The firmware update server: where it listens on 127.0.0.1 and the tool address it offers.
struct VirtualFirmwareServerConfig
{
    quint16 port = 0;   // 0: a free port
    QString tool;       // empty: the answers offer nothing
    QString toolFile;   // the file served at the tool address's path, absolute; empty: none
};

// A whole configuration file.
struct VirtualDeviceFile
{
    std::vector<VirtualDeviceConfig> devices;
    quint16 snmpPort = 16161;   // the agents' port when not run as root (as root: 161)
    std::optional<VirtualFirmwareServerConfig> firmwareServer;

    static std::optional<VirtualDeviceFile> read(const QString &path, QString &error);
};
