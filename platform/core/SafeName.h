#pragma once
#include <QString>

// Reduces outside text to one plain path component: no separators, no "." or "..", no control
// characters. Empty when nothing usable is left.
QString safePathComponent(const QString &text);
