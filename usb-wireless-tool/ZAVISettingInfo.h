#pragma once
#include "ZAVIDeviceInfo.h"
#include "ZAVIUserSettings.h"

// The one setting model of a run: what the device reported, what the user chose, and the flags
// that steer the wizard's path. Held by reference everywhere, never copied.
class ZAVISettingInfo
{
public:
    // Bits of cleanUserSettingsWithFlag.
    enum CleanFlag : int
    {
        CleanUserKey = 0x01,
        CleanServerAndCertificates = 0x02,
        CleanUserID = 0x04,
        CleanNetwork = 0x08,
        CleanPathFlags = 0x10,
    };

    ZAVIDeviceInfo &deviceInfo() { return mDeviceInfo; }
    const ZAVIDeviceInfo &deviceInfo() const { return mDeviceInfo; }
    ZAVIUserSettings &userSettings() { return mUserSettings; }
    const ZAVIUserSettings &userSettings() const { return mUserSettings; }
    int errCode() const { return mErrCode; }
    void setErrCode(int value) { mErrCode = value; }
    bool isAdvanced() const { return mIsAdvanced; }
    void setIsAdvanced(bool value) { mIsAdvanced = value; }
    bool isSimpleWiz() const { return mIsSimpleWiz; }
    void setIsSimpleWiz(bool value) { mIsSimpleWiz = value; }
    bool isUsePCSetting() const { return mIsUsePCSetting; }
    void setIsUsePCSetting(bool value) { mIsUsePCSetting = value; }
    bool isRefresh() const { return mIsRefresh; }
    void setIsRefresh(bool value) { mIsRefresh = value; }
    bool isCheckFile() const { return mIsCheckFile; }
    void setIsCheckFile(bool value) { mIsCheckFile = value; }
    bool isFrom202() const { return mIsFrom202; }
    void setIsFrom202(bool value) { mIsFrom202 = value; }

    // Resets the parts of the user settings and path flags the mask names; the device info and
    // the screens' own flags stay.
    void cleanUserSettingsWithFlag(int flag);

private:
    ZAVIDeviceInfo mDeviceInfo;
    ZAVIUserSettings mUserSettings;
    int mErrCode = 0;
    bool mIsAdvanced = false;
    bool mIsSimpleWiz = false;
    bool mIsUsePCSetting = false;
    bool mIsRefresh = true;
    bool mIsCheckFile = true;
    bool mIsFrom202 = false;
};
