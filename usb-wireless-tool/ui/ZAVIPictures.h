#pragma once
#include <QPixmap>
#include <QString>

// The network list's pictures, drawn here: the access-point and ad hoc legend icons and the four
// signal levels, by the names the list uses ("accesspoint.gif", "adhoc.gif", "wavepower01.gif" to
// "wavepower04.gif"). An unknown name gives a null pixmap.
namespace ZAVIPictures {

QPixmap picture(const QString &name);

}   // namespace ZAVIPictures
