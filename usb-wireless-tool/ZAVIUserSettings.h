#pragma once
#include <QString>

// The wireless configuration the screens collect step by step. Codes: wlanCommMode 1
// infrastructure, 2 ad hoc; authentication 1 open, 2 shared key, 3/12/18/19 pre-shared key, 7
// and 13/15/16 user ID and password, 17 client certificate; encryption 1 none, 2 WEP, 3 TKIP,
// 4 AES, 5, 8; wepKeySize 1 (5 or 10 characters) or 2 (13 or 26); wepKeyType 1 hexadecimal
// digits, 2 characters; 0 (-1 for the certificate fields) means not chosen.
class ZAVIUserSettings
{
public:
    // The string getters return references into this object: they show later changes by the setter
    // and must not outlive the object. Copy the string to keep a value.
    const QString &ssid() const { return mSsid; }
    void setSsid(const QString &value) { mSsid = value; }
    const QString &networkKey() const { return mNetworkKey; }
    void setNetworkKey(const QString &value) { mNetworkKey = value; }
    const QString &userID() const { return mUserID; }
    void setUserID(const QString &value) { mUserID = value; }
    const QString &userKey() const { return mUserKey; }
    void setUserKey(const QString &value) { mUserKey = value; }
    const QString &serverID() const { return mServerID; }
    void setServerID(const QString &value) { mServerID = value; }
    const QString &IPAddress() const { return mIPAddress; }
    void setIPAddress(const QString &value) { mIPAddress = value; }
    const QString &subnetMask() const { return mSubnetMask; }
    void setSubnetMask(const QString &value) { mSubnetMask = value; }
    const QString &gateway() const { return mGateway; }
    void setGateway(const QString &value) { mGateway = value; }
    int wlanCommMode() const { return mWlanCommMode; }
    void setWlanCommMode(int value) { mWlanCommMode = value; }
    int channel() const { return mChannel; }
    void setChannel(int value) { mChannel = value; }
    int wlanMode() const { return mWlanMode; }
    void setWlanMode(int value) { mWlanMode = value; }
    int authentication() const { return mAuthentication; }
    void setAuthentication(int value) { mAuthentication = value; }
    int innerAuthentication() const { return mInnerAuthentication; }
    void setInnerAuthentication(int value) { mInnerAuthentication = value; }
    int encryption() const { return mEncryption; }
    void setEncryption(int value) { mEncryption = value; }
    int clientCerIndex() const { return mClientCerIndex; }
    void setClientCerIndex(int value) { mClientCerIndex = value; }
    int serverCertificate() const { return mServerCertificate; }
    void setServerCertificate(int value) { mServerCertificate = value; }
    int wepKeySize() const { return mWepKeySize; }
    // Not derived from the key: changing networkKey leaves wepKeySize and wepKeyType as they were,
    // so the three have to be set together.
    void setWepKeySize(int value) { mWepKeySize = value; }
    int wepKeyType() const { return mWepKeyType; }
    void setWepKeyType(int value) { mWepKeyType = value; }
    bool isStaticIP() const { return mIsStaticIP; }
    // Switching this off does not clear the IP address, subnet mask and gateway; they keep their
    // last values, so readers should look at this flag first.
    void setIsStaticIP(bool value) { mIsStaticIP = value; }
    bool isEncMixedMode() const { return mIsEncMixedMode; }
    void setIsEncMixedMode(bool value) { mIsEncMixedMode = value; }

    // The WEP key's size and type follow from the network key's length: 5 or 13 characters, 10 or
    // 26 hexadecimal digits; 0 for any other length.
    void setWepKeySizeAndTypeFromKey()
    {
        const qsizetype length = mNetworkKey.size();
        mWepKeySize = length == 5 || length == 10 ? 1 : (length == 13 || length == 26 ? 2 : 0);
        mWepKeyType = length == 10 || length == 26 ? 1 : (length == 5 || length == 13 ? 2 : 0);
    }

private:
    QString mSsid;
    QString mNetworkKey;
    QString mUserID;
    QString mUserKey;
    QString mServerID;
    QString mIPAddress;
    QString mSubnetMask;
    QString mGateway;
    int mWlanCommMode = 0;
    int mChannel = 0;
    int mWlanMode = 0;
    int mAuthentication = 0;
    int mInnerAuthentication = 0;
    int mEncryption = 0;
    // Starts at -1 so that 0 remains usable as a real value, unlike the codes above, where 0 means
    // not chosen.
    int mClientCerIndex = -1;
    int mServerCertificate = -1;
    int mWepKeySize = 0;
    int mWepKeyType = 0;
    bool mIsStaticIP = false;
    bool mIsEncMixedMode = false;
};
