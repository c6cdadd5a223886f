#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// cups-pk-helper's D-Bus interface played by python3-dbusmock on the system bus this process uses
// (DBUS_SYSTEM_BUS_ADDRESS: a test's private bus). It adds no queue; it answers and records.
// Ended by its PID.
class PkHelperStandIn
{
public:
    PkHelperStandIn() = default;
    ~PkHelperStandIn();
    PkHelperStandIn(const PkHelperStandIn &) = delete;
    PkHelperStandIn &operator=(const PkHelperStandIn &) = delete;

    // `refusal` empty: every call succeeds; else PrinterAdd answers with that error text, as the
    // helper does when polkit says no. Empty on success, else why it could not start.
    QString start(const QString &refusal = QString());
    void stop();

    // The calls received, one line each: the method and its arguments as dbusmock logs them.
    QStringList calls() const;

private:
    QTemporaryDir dir;
    QProcess mock;
};
