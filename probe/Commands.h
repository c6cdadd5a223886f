#pragma once
#include <QStringList>

// The sub-commands of ondara-probe. Each gets the arguments after its name and returns the exit
// status: 0 success, 1 the operation failed, 2 wrong usage or missing input.
struct ProbeCommand
{
    const char *name;
    const char *usage;
    int (*run)(const QStringList &arguments);
};

// `text` made safe for a terminal: control characters (C0, DEL and C1) and backslashes become
// \xNN escapes, so a device or server cannot send escape sequences to the user's terminal.
QByteArray printable(const QString &text);

int runFirmwareCommand(const QStringList &arguments);
int runMediumCommand(const QStringList &arguments);
int runSnmpCommand(const QStringList &arguments);
int runUsbCommand(const QStringList &arguments);
// "usb wifi ...": the arguments after "wifi".
int runUsbWifiCommand(const QStringList &arguments);
int runDiscoverCommand(const QStringList &arguments);
int runSetupServiceCommand(const QStringList &arguments);
int runWiFiCommand(const QStringList &arguments);
