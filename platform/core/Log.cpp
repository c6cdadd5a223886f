/*
 * Sends messages to syslog, opening it on the first write, and copies them to stderr while the
 * debug setting, read anew for each message, is on.
 */
#include "Log.h"

#include "Settings.h"

#include <cstdio>
#include <syslog.h>

namespace {
const char *logIdent = "qn-setup";

bool debugOn()
{
    return Settings::instance().boolean(QStringLiteral("Debug"), false);
}

void write(int priority, const QString &message)
{
    static bool opened = false;
    if (!opened) {
        openlog(logIdent, LOG_PID, LOG_USER);
        opened = true;
    }
    const QByteArray text = message.toUtf8();
    // The fixed "%s" format keeps percent signs in a message from being interpreted.
    syslog(priority, "%s", text.constData());
    if (debugOn())
        std::fprintf(stderr, "%s\n", text.constData());
}

}   // namespace

void qnLogSetIdent(const char *ident)
{
    // Only the pointer is stored, so the string must stay valid.
    logIdent = ident;
    closelog();
}

void qnLog(const QString &message)
{
    write(LOG_NOTICE, message);
}

void qnLogDebug(const QString &message)
{
    if (debugOn())
        write(LOG_DEBUG, message);
}
