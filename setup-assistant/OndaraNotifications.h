#pragma once
#include <QString>

// The names of the notifications between the assistant's screens and its wizard driver.
namespace OndaraNotification {
inline const QString launchTamsin = QStringLiteral("addNotificationLaunchTamsin");
inline const QString deviceWait = QStringLiteral("notificationDeviceWait");
inline const QString nextButtonEnable = QStringLiteral("notificationNextButtonEnable");
inline const QString nextButtonDisable = QStringLiteral("notificationNextButtonDisable");
inline const QString mobileSetupViewDisplay = QStringLiteral("notificationMobileSetupViewDisplay");
inline const QString mobileDownloadCloseBtnClick = QStringLiteral("notificationMobileDownloadCloseBtnClick");
// The USB search's reports, turned into notifications on the main thread.
inline const QString addInternal = QStringLiteral("addNotificationInternal");
inline const QString removeInternal = QStringLiteral("removeNotificationInternal");
// The user info key of deviceWait: the seconds of one round.
inline const QString waitTime = QStringLiteral("WAIT_TIME");
}   // namespace OndaraNotification
