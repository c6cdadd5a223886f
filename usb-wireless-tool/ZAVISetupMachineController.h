#pragma once
#include "ZAVISetupMachine.h"

// What the tool's main controller asks of the device: the scan, the setting (a communication
// failure of a device without a usable wireless option becomes -2) and the option query.
class ZAVISetupMachineController
{
public:
    explicit ZAVISetupMachineController(const QString &modelName);
    explicit ZAVISetupMachineController(std::unique_ptr<ZAVISetupMachine> machine);

    std::optional<QVariantList> getWirelessNetworkScanDataArray(int &status);
    int setAndGetStatusWirelessNetworkSetting(ZAVISettingInfo &setting);
    std::optional<QString> wifiOptionAvailable();

    static constexpr int kWirelessOptionUnavailable = -2;

private:
    std::unique_ptr<ZAVISetupMachine> machine;
};
