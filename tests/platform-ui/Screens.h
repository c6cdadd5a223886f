#pragma once
#include <QString>

class QWidget;

// Saves a picture of a widget, after layout, to screens/ in this test folder of the build tree.
void saveScreen(QWidget *widget, const QString &name);
