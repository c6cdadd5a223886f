#pragma once
#include <QString>
#include <memory>

class QWidget;

// A window of the given title, shown and exposed, for sheets to stand above; null when it could
// not be shown.
std::unique_ptr<QWidget> showWindow(const QString &title);

// Saves a picture of a widget, after layout, to screens/ in this test folder of the build tree.
void saveScreen(QWidget *widget, const QString &name);
