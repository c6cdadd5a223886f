/*
 * Stores what a scan reported and hands the texts and lists out by const reference, with no check
 * on either side. The texts stay as they were set, and the support mask is read as a number only
 * when supportsEnterpriseAuthentication is called.
 */
#pragma once
#include <QString>
#include <QStringList>

// The wireless capabilities the device reported in its last scan.
class ZAVIDeviceInfo
{
public:
    const QString &supportChannel() const { return mSupportChannel; }
    void setSupportChannel(const QString &value) { mSupportChannel = value; }
    const QString &supportAuth() const { return mSupportAuth; }
    void setSupportAuth(const QString &value) { mSupportAuth = value; }
    const QString &supportWLanMode() const { return mSupportWLanMode; }
    void setSupportWLanMode(const QString &value) { mSupportWLanMode = value; }
    const QString &macAddress() const { return mMacAddress; }
    void setMacAddress(const QString &value) { mMacAddress = value; }
    const QStringList &clientIndexs() const { return mClientIndexs; }
    void setClientIndexs(const QStringList &value) { mClientIndexs = value; }
    const QStringList &clientNames() const { return mClientNames; }
    void setClientNames(const QStringList &value) { mClientNames = value; }
    qint64 CACerNum() const { return mCACerNum; }
    void setCACerNum(qint64 value) { mCACerNum = value; }
    qint64 deviceCerNum() const { return mDeviceCerNum; }
    void setDeviceCerNum(qint64 value) { mDeviceCerNum = value; }

    // The support mask (hexadecimal) has any of the enterprise authentication bits.
    bool supportsEnterpriseAuthentication() const;

private:
    QString mSupportChannel;
    QString mSupportAuth;
    QString mSupportWLanMode;
    // Goes raw into object 458971.2 of a setting, whose form check asks for six hex pairs, so an
    // empty address refuses the whole setting.
    QString mMacAddress;
    // Set apart from mClientNames, so nothing here keeps the two lists equally long.
    QStringList mClientIndexs;
    QStringList mClientNames;
    qint64 mCACerNum = 0;
    qint64 mDeviceCerNum = 0;
};
