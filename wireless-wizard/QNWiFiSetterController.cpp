#include "QNWiFiSetterController.h"

#include "Clock.h"
#include "Log.h"
#include "WirelessWizardSettings.h"

#include <QCoreApplication>
#include <QThread>

QNWiFiSetterController::QNWiFiSetterController(QObject *parent)
    : QNWiFiSetterController(NetworkManagerWiFi(), parent)
{}

QNWiFiSetterController::QNWiFiSetterController(NetworkManagerWiFi wifi, QObject *parent)
    : QObject(parent), mMacWiFiSetter(QNMacWiFiSetter::create(std::move(wifi)))
{}

QNWiFiSetterController::~QNWiFiSetterController()
{
    cancel();
    // The run asks the main thread to stop the device observer's search; on the main thread the
    // wait keeps serving such calls.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        while (latestDone && !latestDone->load()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(5);
        }
    }
    if (worker.joinable())
        worker.join();
}

void QNWiFiSetterController::setMacWiFiSetting(const QNWiFiInfoOfMac *info)
{
    if (!info || !info->gotWiFiInfoDict())
        return;
    const std::lock_guard guard(lock);
    macWiFiInfo = *info;
}

void QNWiFiSetterController::startSynchronizeMachineWiFiSettingThread(const QStringList &modelNames,
                                                                      int wlanAssitantVersion)
{
    const std::lock_guard guard(lock);
    const int run = ++generation;
    abortSetters();
    running = true;
    latestDone = std::make_shared<std::atomic<bool>>(false);
    // The run waits for the one before it, so two runs never share the setters.
    worker = std::thread([this, before = std::move(worker), modelNames, wlanAssitantVersion, run,
                          done = latestDone]() mutable {
        if (before.joinable())
            before.join();
        synchronizeMachineWiFiSetting(modelNames, wlanAssitantVersion, run);
        if (!ended(run))
            running = false;
        *done = true;
    });
}

void QNWiFiSetterController::cancel()
{
    const std::lock_guard guard(lock);
    ++generation;
    running = false;
    abortSetters();
}

void QNWiFiSetterController::abortSetters()
{
    if (mMacWiFiSetter)
        mMacWiFiSetter->setAbortFlg(true);
    mMachineWiFiSetter.setAbortFlg(true);
}

void QNWiFiSetterController::setStopSerchFlg(bool stop)
{
    if (mMacWiFiSetter)
        mMacWiFiSetter->setStopSerchFlg(stop);
}

bool QNWiFiSetterController::beginRun(int run)
{
    const std::lock_guard guard(lock);
    if (ended(run))
        return false;
    mMachineWiFiSetter.setAbortFlg(false);
    if (!mMacWiFiSetter)
        return true;
    mMacWiFiSetter->setAbortFlg(false);
    if (macWiFiInfo) {
        const QVariantMap &home = *macWiFiInfo->gotWiFiInfoDict();
        const QString ssid = home.value(QNWiFiInfoOfMac::SSIDKey).toString();
        const QString key = home.value(QNWiFiInfoOfMac::KeyMaterialKey).toString();
        mMacWiFiSetter->resetWithMacWiFiSSID(ssid, key, &*macWiFiInfo);
        mMachineWiFiSetter.setSSID(ssid, home.value(QNWiFiInfoOfMac::AuthenticationKey).toString(),
                                   home.value(QNWiFiInfoOfMac::EncryptionKey).toString(), key);
    }
    return true;
}

void QNWiFiSetterController::synchronizeMachineWiFiSetting(const QStringList &modelNames,
                                                           int wlanAssistantVersion, int run)
{
    if (!beginRun(run))
        return;
    const int version = wlanAssistantVersion == 1 ? 1 : 2;
    if (!mMacWiFiSetter) {
        emit machineSerchEnd(wlanAssistantVersion, false);
        return;
    }
    QNMacWiFiSetter &mac = *mMacWiFiSetter;
    const QString key = version == 1 ? QString() : WirelessWizardSettings::setupNetworkKey();
    // Joining any network, the wake-up included, takes the computer off its own connection; from
    // then on every way out of the run brings it back.
    bool leftHome = false;
    if (version == 2) {
        mac.sendAssociateCommand(WirelessWizardSettings::wakeUpNetworkName(), key);
        leftHome = true;
        Clock::current().sleepFor(wakeUpPause);
    }
    const QStringList found =
        mac.serchMachineSSIDs(version == 1 ? panelModeSearchSeconds : onlyUsePCModeSearchSeconds,
                              WirelessWizardSettings::setupNetworkPattern(version), QString(), version);
    const bool isFound = version == 1 ? !found.isEmpty() : found.size() == 1;
    if (!ended(run))
        emit machineSerchEnd(wlanAssistantVersion, isFound);
    bool written = false;
    if (isFound && !ended(run)) {
        leftHome = true;
        if (!mac.connectToMachine(found.first(), key))
            qnLog(QStringLiteral("! Could not join the set-up network ") + found.first());
        else if (!ended(run))
            written = mMachineWiFiSetter.setupMachineWiFiSettingHttp(modelNames, setupTimeoutSeconds, &mac);
    }
    if (leftHome)
        mac.revertConnection();
    if (isFound && !ended(run))
        emit wiFiSettingEnd(wlanAssistantVersion, written);
}
