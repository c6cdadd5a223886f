#pragma once
#include "QNMacWiFiSetter.h"
#include "QNMachineWiFiSetter.h"
#include "QNWiFiInfoOfMac.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs the device's configuration on a thread of its own: finds the device's set-up network, moves
// the computer onto it, has the device write the home network, and puts the computer back on its
// own connection. Version 1 is panel mode (the user put the device into set-up mode), any other
// version is computer-only mode (the computer wakes the device's set-up network).
//
// The two outcomes are signals emitted on the run's thread; a receiver on the main thread gets
// them queued. A new run or cancel() ends the run before it: it stops at its next check, puts the
// computer back on its own connection when it had left it, and emits nothing more. The destructor
// cancels and waits for the run.
class QNWiFiSetterController : public QObject
{
    Q_OBJECT
public:
    static constexpr int panelModeSearchSeconds = 240;
    static constexpr int onlyUsePCModeSearchSeconds = 30;
    static constexpr std::chrono::seconds wakeUpPause{3};
    static constexpr int setupTimeoutSeconds = 60;

    // The computer's Wi-Fi through the bus of the "networkManagerBusAddress" setting.
    explicit QNWiFiSetterController(QObject *parent = nullptr);
    QNWiFiSetterController(NetworkManagerWiFi wifi, QObject *parent);
    ~QNWiFiSetterController() override;

    // The computer's network as the information object last read it; the next run hands it on.
    // Ignored without an object or when the object has no information.
    void setMacWiFiSetting(const QNWiFiInfoOfMac *info);
    // Starts a run on a new thread, ending the one before.
    void startSynchronizeMachineWiFiSettingThread(const QStringList &modelNames, int wlanAssitantVersion);
    // Ends the current run (see above).
    void cancel();
    // Pauses (true) or resumes the search for the set-up network, as while the user decides
    // whether to leave the set-up.
    void setStopSerchFlg(bool stop);
    // A run was started and has neither finished nor been ended by cancel() or a newer run.
    bool isRunning() const { return running.load(); }
    // False when the computer has no Wi-Fi device: every run then finds nothing.
    bool hasWiFi() const { return bool(mMacWiFiSetter); }

signals:
    // Version 1: "PanelModeMachineSerchEnd"; otherwise "OnlyUsePCModeMachineSerchEnd".
    void machineSerchEnd(int wlanAssistantVersion, bool found);
    // Version 1: "PanelModeWiFiSettingEnd"; otherwise "OnlyUsePCModeWiFiSettingEnd". Emitted once
    // the computer is back on its own connection.
    void wiFiSettingEnd(int wlanAssistantVersion, bool written);

private:
    void synchronizeMachineWiFiSetting(const QStringList &modelNames, int wlanAssistantVersion, int run);
    // Takes the computer's network given last; false when the run was ended before it began.
    bool beginRun(int run);
    bool ended(int run) const { return generation.load() != run; }
    // Sets both setters' abort flags, so the run in progress ends at its next check.
    void abortSetters();

    std::unique_ptr<QNMacWiFiSetter> mMacWiFiSetter;
    QNMachineWiFiSetter mMachineWiFiSetter;

    std::mutex lock;   // guards the computer's network and the start of a run
    std::optional<QNWiFiInfoOfMac> macWiFiInfo;
    std::atomic<int> generation{0};
    std::atomic<bool> running{false};
    std::thread worker;                              // the latest run; it joins the one before
    std::shared_ptr<std::atomic<bool>> latestDone;   // set when that run's thread has finished
};
