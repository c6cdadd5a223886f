#pragma once
#include <QStringList>

class QWidget;

// The texts of a window that no user should see: a localization key shown as it is (alone or
// inside a longer text), or an empty text where one belongs (a label without text or picture, a
// button without text or icon, a list header, a menu item, a window title). Each entry names the
// widget and its text. Hidden widgets are left out.
QStringList rawScreenTexts(const QWidget *window);

// Pictures (labels with a picture, buttons with an icon and no text) shown in the window without
// an accessible name, as "class name". Qt's own parts of a widget are left out.
QStringList unnamedPictures(const QWidget *window);

// Labels, buttons and table columns (but those that take the room left over) shown in the window
// that are narrower or lower than their texts need, as "class name".
QStringList clippedTexts(const QWidget *window);

// Push buttons of the window itself (not of a dialog over it, nor flat link buttons) whose text has
// no shortcut letter.
QStringList buttonsWithoutShortcut(const QWidget *window);
