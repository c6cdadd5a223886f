#pragma once
#include <QString>

class QWidget;

// Opens a web address with the desktop's default handler; an empty address is ignored. When the
// page cannot be opened, a sheet says so over the window of `from` (the active window when null).
void openURL(const QString &address, QWidget *from = nullptr);
