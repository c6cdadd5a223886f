#pragma once
#include <QString>

// The text of a localization key from the tool's table; a key the table lacks gives "", so a
// missing text shows as nothing rather than as its key. Call sites wrap their keys in
// QT_TRANSLATE_NOOP("QN", ...) so lupdate keeps the tables in step with the sources.
QString ZAVIText(const char *key);
