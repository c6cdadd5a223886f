#pragma once
#include <QString>

// Writes one line to the system log; also to stderr while the "Debug" setting is on.
// Callers pass the final text: no secret may appear in it.
void qnLog(const QString &message);
// A trace line, written (system log at debug priority, and stderr) only while "Debug" is on.
void qnLogDebug(const QString &message);
void qnLogSetIdent(const char *ident);
