#pragma once
#include <QString>
#include <QStringList>
#include <optional>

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

// Failures are told on standard error as one sentence, "ondara-probe COMMAND: reason".
// Wrong usage: the sentence, then the command's usage when given; returns 2.
int usageFailure(const char *command, const QString &reason, const char *usage = nullptr);
// The operation failed: the sentence; returns 1.
int operationFailure(const char *command, const QString &reason);

// A port option's value, 1..65535; nullopt otherwise (tell the user kPortRange).
std::optional<quint16> portNumber(const QString &text);
inline constexpr char kPortRange[] = "port must be 1..65535";

// The first line of a file, or of standard input for "-", without its line break; for keys,
// passwords and values that must stay off the command line, where other users can read them.
std::optional<QString> readFirstLine(const QString &path);

int runFirmwareCommand(const QStringList &arguments);
int runMediumCommand(const QStringList &arguments);
int runSnmpCommand(const QStringList &arguments);
int runUsbCommand(const QStringList &arguments);
// "usb wifi ...": the arguments after "wifi".
int runUsbWifiCommand(const QStringList &arguments);
int runDiscoverCommand(const QStringList &arguments);
int runSetupServiceCommand(const QStringList &arguments);
int runWiFiCommand(const QStringList &arguments);
