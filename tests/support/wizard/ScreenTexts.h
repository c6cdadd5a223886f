#pragma once
#include <QStringList>

class QWidget;

// The texts of a window that no user should see: a localization key shown as it is (alone or
// inside a longer text), or an empty text where one belongs (a label without text or picture, a
// button without text or icon, a list header, a menu item, a window title). Each entry names the
// widget and its text. Hidden widgets are left out.
QStringList rawScreenTexts(const QWidget *window);
