#pragma once
#include "ZAVI9905Controller.h"

#include <QPointer>
#include <QVariant>

class ZAVISubview;

// The setting job of a confirmation screen: asks for it with the progress dialog over the window,
// and acts on its result. Success ends the program with result code 1; a device that cannot be
// reached or has no usable wireless option is reported and the screen stays; a report code of the
// device is kept for the failure screen.
class ZAVISettingWrite
{
public:
    explicit ZAVISettingWrite(ZAVISubview *screen);

    void start();
    // True when the device refused the setting with a report code: the wizard goes on to the
    // failure screen.
    bool takeResult(const QVariant &result);

    // The progress dialog while the job runs, else null.
    ZAVI9905Controller *dialogController() const { return progress; }

private:
    ZAVISubview *screen;
    QPointer<ZAVI9905Controller> progress;
};
