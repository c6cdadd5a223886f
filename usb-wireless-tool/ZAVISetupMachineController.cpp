/*
 * Hands the scan, setting and option requests on to the machine it owns, and asks one more
 * question after a failed setting to tell an unusable wireless option from other failures.
 */
#include "ZAVISetupMachineController.h"

ZAVISetupMachineController::ZAVISetupMachineController(const QString &modelName)
    : machine(std::make_unique<ZAVISetupMachine>(modelName))
{}

ZAVISetupMachineController::ZAVISetupMachineController(std::unique_ptr<ZAVISetupMachine> machine)
    : machine(std::move(machine))
{}

std::optional<QVariantList> ZAVISetupMachineController::getWirelessNetworkScanDataArray(int &status)
{
    return machine->getWirelessNetworkScanDataArray(status);
}

int ZAVISetupMachineController::setAndGetStatusWirelessNetworkSetting(ZAVISettingInfo &setting)
{
    const int result = machine->setAndGetStatusWirelessNetworkSetting(setting);
    // The option is queried only after -1; a query that gives nullopt compares unequal to "0", so
    // -1 stands.
    if (result == -1 && machine->wirelessOptionAvailable() == QStringLiteral("0"))
        return kWirelessOptionUnavailable;
    return result;
}

std::optional<QString> ZAVISetupMachineController::wifiOptionAvailable()
{
    return machine->wirelessOptionAvailable();
}
