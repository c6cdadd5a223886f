#include "Log.h"

#include "Settings.h"

#include <cstdio>
#include <syslog.h>

namespace {
const char *logIdent = "qn-setup";
}

void qnLogSetIdent(const char *ident)
{
    logIdent = ident;
    closelog();
}

void qnLog(const QString &message)
{
    static bool opened = false;
    if (!opened) {
        openlog(logIdent, LOG_PID, LOG_USER);
        opened = true;
    }
    const QByteArray text = message.toUtf8();
    syslog(LOG_NOTICE, "%s", text.constData());
    if (Settings::instance().boolean(QStringLiteral("Debug"), false))
        std::fprintf(stderr, "%s\n", text.constData());
}
