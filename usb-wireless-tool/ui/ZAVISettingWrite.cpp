/*
 * Runs the setting job for a screen. start() shows the progress dialog and emits the request; when
 * the result arrives, takeResult() closes that dialog and turns the result into a finish signal, a
 * modal message, or an error code stored for the next screen.
 */
#include "ZAVISettingWrite.h"

#include "ZAVI9903Controller.h"
#include "ZAVI9905Controller.h"
#include "ZAVI9906Controller.h"
#include "ZAVISettingInfo.h"
#include "ZAVISetupMachineController.h"
#include "ZAVISubview.h"

namespace {
constexpr int kApplied = 0;
constexpr int kCommunicationFailure = -1;
}   // namespace

ZAVISettingWrite::ZAVISettingWrite(ZAVISubview *screen) : screen(screen) {}

void ZAVISettingWrite::start()
{
    // Made over the window the screen is shown in, and gone with the job.
    progress = new ZAVI9905Controller(screen->windowCode(), screen);
    progress->showWindow();
    emit screen->settingJobRequested(screen);
}

bool ZAVISettingWrite::takeResult(const QVariant &result)
{
    bool isNumber = false;
    const int code = result.toInt(&isNumber);
    // A result that does not convert to an integer, such as an invalid variant, counts as a
    // communication failure.
    const int value = isNumber ? code : kCommunicationFailure;
    // Null when start() has not run or the dialog is already destroyed.
    if (progress) {
        progress->closeWindow();
        progress->deleteLater();
    }
    if (value == kApplied) {
        emit screen->finishRequested(1);
        return false;
    }
    if (value == kCommunicationFailure) {
        ZAVI9903Controller(screen).runModal();
        return false;
    }
    if (value == ZAVISetupMachineController::kWirelessOptionUnavailable) {
        ZAVI9906Controller(screen).runModal();
        return false;
    }
    screen->settingInfo().setErrCode(value);
    return true;
}
