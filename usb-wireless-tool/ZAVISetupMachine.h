#pragma once
#include "ZAVISettingInfo.h"
#include "ZAVIUSBCommunicatorController.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

// One object write of a setting: the object key (number, optionally "." and an index) and its
// value, a number or a text.
struct ZAVISettingEntry
{
    QString key;
    QVariant value;
    bool operator==(const ZAVISettingEntry &) const = default;
};
using ZAVISettingList = QList<ZAVISettingEntry>;

// The tool's PJL dialogue with the device over its USB communicator: the network scan, the
// setting sequence with its polls and fallbacks, the report code, the switch back to wired and
// the wireless option query. Sleeps go through the injectable clock.
class ZAVISetupMachine
{
public:
    explicit ZAVISetupMachine(const QString &modelName);
    // Over a communicator made elsewhere.
    explicit ZAVISetupMachine(std::unique_ptr<ZAVIUSBCommunicatorController> communicator);

    // The device line, then the networks and certificates, in reply order; nullopt when the
    // device is absent, the request fails (`status` then holds its code) or nothing was found.
    std::optional<QVariantList> getWirelessNetworkScanDataArray(int &status);
    // 0 applied, -1 communication failure, otherwise the device's report code. Falling back
    // changes the model's authentication, encryption and mixed-mode flag.
    int setAndGetStatusWirelessNetworkSetting(ZAVISettingInfo &setting);

    IOReturn wirelessNetworkScan();
    std::optional<QString> getWirelessNetworkScan();
    IOReturn sendSettingCommand(const QString &commandLines);
    // The setting status value, e.g. "458867:1"; empty when the reply holds none.
    std::optional<QString> getSettingResult();
    int getWlanReportCodeCommand();
    IOReturn switchWirelessToWired();
    std::optional<QString> wirelessOptionAvailable();

    static ZAVISettingList settingInfoToArray(const ZAVISettingInfo &setting);
    // The command lines of a setting list; nullopt when a value is not of its object's form, so
    // nothing that could end the PJL line or job is ever sent.
    static std::optional<QString> makeSettingPJLCommand(const ZAVISettingList &list);
    static std::optional<QVariantList> strResultToArrResult(const QString &scanText);
    static std::optional<QString> pickupResponseWithPJLCommand(const QString &command,
                                                               const QString &response);
    static bool isAuthKeyAndEncryptKeyExist(const QStringList &labels);

    // The readers of the device's replies, on the reply as read.
    static std::optional<QString> settingResultFromReply(const std::optional<QString> &reply);
    static int reportCodeFromReply(const std::optional<QString> &reply);
    static std::optional<QString> wirelessOptionFromReply(const std::optional<QString> &reply);
    // The leading number of a scan text: -1 running, -2 failed, else the count of data lines.
    static int scanCountOfText(const QString &scanText);

    // The PJL job around command lines.
    static QString framed(const QString &commandLines);

private:
    std::unique_ptr<ZAVIUSBCommunicatorController> communicator;
};
