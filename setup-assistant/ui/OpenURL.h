#pragma once
#include <QString>

// Opens a web address with the desktop's default handler; an empty address is ignored.
void openURL(const QString &address);
