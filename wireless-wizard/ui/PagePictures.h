#pragma once
#include <QPixmap>
#include <QString>

// The pages' pictures, drawn here: "USBConnect_<suffix>" and "USBDisconnect_<suffix>" (the
// computer and a device of the model's kind with the USB cable plugged in or pulled out),
// "SetupMode" (a device whose panel shows it is in wireless set-up mode) and "PushButton" (the
// device's set-up button being pressed). An unknown name gives a null pixmap.
QPixmap pagePicture(const QString &name);
