/*
 * Resets chosen parts of the setting model, each bit on its own, so 0x05 clears the user key and
 * the user ID only.
 */
#include "ZAVISettingInfo.h"

void ZAVISettingInfo::cleanUserSettingsWithFlag(int flag)
{
    ZAVIUserSettings &u = mUserSettings;
    if (flag & CleanUserKey)
        u.setUserKey({});
    if (flag & CleanServerAndCertificates) {
        u.setServerID({});
        u.setClientCerIndex(-1);
        u.setServerCertificate(-1);
    }
    if (flag & CleanUserID)
        u.setUserID({});
    if (flag & CleanNetwork) {
        u.setEncryption(0);
        u.setAuthentication(0);
        u.setInnerAuthentication(0);
        u.setSsid({});
        u.setNetworkKey({});
        u.setIPAddress({});
        u.setSubnetMask({});
        u.setGateway({});
        u.setIsStaticIP(false);
        u.setChannel(0);
    }
    // The WEP key's size and type go here but the key itself with CleanNetwork, so clearing all
    // three takes both bits.
    if (flag & CleanPathFlags) {
        mIsAdvanced = false;
        mIsSimpleWiz = false;
        u.setIsEncMixedMode(false);
        u.setWlanMode(0);
        u.setWlanCommMode(0);
        mErrCode = 0;
        u.setWepKeySize(0);
        u.setWepKeyType(0);
    }
}
