#pragma once
#include "ChooseDeviceView.h"
#include "WizardSequence.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

class OndaraWindow;
class TamsinLauncher;

// The wait that follows a device search on the device screen: the screen is busy and both buttons
// are off while rounds of a few seconds pass, until a device is listed or ten rounds are over. With
// no device, the wireless wizard is started once over wireless LAN, otherwise the device-not-found
// sheet says so and Next lets the user go on without a device. The search itself goes on after the
// wait until the screen is left.
class DeviceSearchWait : public QObject
{
    Q_OBJECT
public:
    DeviceSearchWait(OndaraWindow &window, TamsinLauncher &tamsin, const QVariantMap &cdInfo);

    // Starts the wait on the device screen with rounds of `seconds`.
    void showProgress(ChooseDeviceView *view, int seconds);
    bool isRunning() const { return waitTimer.isActive(); }
    void showListAlertSheet();

private:
    void pollSearchWait();
    void finishSearchWait();

    OndaraWindow &window;
    TamsinLauncher &tamsin;
    const QVariantMap &mQNCD;
    QPointer<ChooseDeviceView> view;
    WizardSequence::SearchWait searchWait{std::chrono::seconds(1)};
    QTimer waitTimer;
};
