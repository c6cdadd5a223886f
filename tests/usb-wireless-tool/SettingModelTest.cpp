// The setting model's initial values and its partial reset.
#include "ZAVISettingInfo.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One field: how to give it a value other than its initial one, whether it holds its initial
// value, and the reset bit that clears it (0: never reset).
struct Field
{
    // Printed on failure, because one loop checks many fields and a bare mismatch would not tell
    // which one it was.
    const char *name;
    int bit;
    // Type erasure lets text, number, flag and list fields share one vector; the value itself is
    // held inside the closures.
    std::function<void(ZAVISettingInfo &)> change;
    std::function<bool(const ZAVISettingInfo &)> isInitial;
};

// Deduces one Value type from both the changed and the initial value, so a row that mixes types,
// such as qint64 with int, does not compile. The closures capture by copy, because they outlive
// this call inside the returned Field.
template <typename Get, typename Set, typename Value>
Field field(const char *name, int bit, Get get, Set set, Value changed, Value initial)
{
    return {name, bit, [=](ZAVISettingInfo &s) { set(s, changed); },
            [=](const ZAVISettingInfo &s) { return get(s) == initial; }};
}

// A macro because the getter's name has to serve both as the printed text and as the called
// method. The change goes through the reference from userSettings(), so it lands in the setting
// passed in.
#define USER(name, bit, setter, changed, initial)                                                            \
    field(                                                                                                   \
        #name, bit, [](const ZAVISettingInfo &s) { return s.userSettings().name(); },                        \
        [](ZAVISettingInfo &s, auto v) { s.userSettings().setter(v); }, changed, initial)
#define INFO(name, bit, setter, changed, initial)                                                            \
    field(                                                                                                   \
        #name, bit, [](const ZAVISettingInfo &s) { return s.name(); },                                       \
        [](ZAVISettingInfo &s, auto v) { s.setter(v); }, changed, initial)
// Takes no bit and passes 0: the device's own data has to survive a reset with any mask, 255
// included.
#define DEVICE(name, setter, changed, initial)                                                               \
    field(                                                                                                   \
        #name, 0, [](const ZAVISettingInfo &s) { return s.deviceInfo().name(); },                            \
        [](ZAVISettingInfo &s, auto v) { s.deviceInfo().setter(v); }, changed, initial)

const QString kText = QStringLiteral("x"), kEmpty;

// Builds the table that both tests walk. The changed value of a row must differ from its initial
// one, or the mask 0 case fails, which expects no field to look initial after the change. A new
// field of the model needs a row here to be covered.
std::vector<Field> fields()
{
    // Rows that share a bit are reset together: 0x02 clears the server ID along with both
    // certificate choices. isRefresh and isCheckFile start as true, so their changed value is
    // false.
    return {
        USER(userKey, 0x01, setUserKey, kText, kEmpty),
        USER(serverID, 0x02, setServerID, kText, kEmpty),
        USER(clientCerIndex, 0x02, setClientCerIndex, 3, -1),
        USER(serverCertificate, 0x02, setServerCertificate, 2, -1),
        USER(userID, 0x04, setUserID, kText, kEmpty),
        USER(encryption, 0x08, setEncryption, 4, 0),
        USER(authentication, 0x08, setAuthentication, 3, 0),
        USER(innerAuthentication, 0x08, setInnerAuthentication, 2, 0),
        USER(ssid, 0x08, setSsid, kText, kEmpty),
        USER(networkKey, 0x08, setNetworkKey, kText, kEmpty),
        USER(IPAddress, 0x08, setIPAddress, kText, kEmpty),
        USER(subnetMask, 0x08, setSubnetMask, kText, kEmpty),
        USER(gateway, 0x08, setGateway, kText, kEmpty),
        USER(isStaticIP, 0x08, setIsStaticIP, true, false),
        USER(channel, 0x08, setChannel, 6, 0),
        USER(isEncMixedMode, 0x10, setIsEncMixedMode, true, false),
        USER(wlanMode, 0x10, setWlanMode, 1, 0),
        USER(wlanCommMode, 0x10, setWlanCommMode, 2, 0),
        USER(wepKeySize, 0x10, setWepKeySize, 1, 0),
        USER(wepKeyType, 0x10, setWepKeyType, 2, 0),
        INFO(isAdvanced, 0x10, setIsAdvanced, true, false),
        INFO(isSimpleWiz, 0x10, setIsSimpleWiz, true, false),
        INFO(errCode, 0x10, setErrCode, 5, 0),
        INFO(isUsePCSetting, 0, setIsUsePCSetting, true, false),
        INFO(isRefresh, 0, setIsRefresh, false, true),
        INFO(isCheckFile, 0, setIsCheckFile, false, true),
        INFO(isFrom202, 0, setIsFrom202, true, false),
        DEVICE(supportChannel, setSupportChannel, kText, kEmpty),
        DEVICE(supportAuth, setSupportAuth, kText, kEmpty),
        DEVICE(supportWLanMode, setSupportWLanMode, kText, kEmpty),
        DEVICE(macAddress, setMacAddress, kText, kEmpty),
        DEVICE(clientIndexs, setClientIndexs, QStringList{"1"}, QStringList()),
        DEVICE(clientNames, setClientNames, QStringList{"61"}, QStringList()),
        DEVICE(CACerNum, setCACerNum, qint64(2), qint64(0)),
        DEVICE(deviceCerNum, setDeviceCerNum, qint64(1), qint64(0)),
    };
}

TEST(ZAVISettingInfo, StartsWithTheInitialValues)
{
    // Const, so the values are read through the const getters and nothing can alter them before
    // the check.
    const ZAVISettingInfo setting;
    for (const Field &f : fields())
        EXPECT_TRUE(f.isInitial(setting)) << f.name;
}

class CleanUserSettings : public ::testing::TestWithParam<int>
{};

// Compares for equality in both directions, so a field that was missed and a field that was reset
// without its bit both fail. With mask 7 (1 + 2 + 4), userID (0x04) must be initial again, while
// ssid (0x08) must keep its changed value.
TEST_P(CleanUserSettings, ResetsExactlyTheFieldsOfTheMaskBits)
{
    const int mask = GetParam();
    ZAVISettingInfo setting;
    // All fields are changed first, since an untouched field would pass for a reset one.
    for (const Field &f : fields())
        f.change(setting);
    setting.cleanUserSettingsWithFlag(mask);
    for (const Field &f : fields())
        EXPECT_EQ(f.isInitial(setting), (f.bit & mask) != 0) << f.name << " with mask " << mask;
}

// Each bit alone, the masks the screens use (15 keeps the path flags, 255 clears everything).
INSTANTIATE_TEST_SUITE_P(Masks, CleanUserSettings, ::testing::Values(0, 1, 2, 4, 8, 16, 7, 15, 255));

TEST(ZAVIDeviceInfo, CountsAnyEnterpriseBitAsEnterpriseSupport)
{
    ZAVIDeviceInfo info;
    // The texts are hexadecimal masks. 0x40 and 0x10000 each suffice alone; 0x2000 and the two
    // lowest bits (3) do not count, and an empty text means no support.
    const std::pair<const char *, bool> cases[] = {{"FFFFF", true}, {"3", false},    {"40", true},
                                                   {"10000", true}, {"2000", false}, {"", false}};
    for (const auto &[mask, expected] : cases) {
        info.setSupportAuth(QString::fromLatin1(mask));
        EXPECT_EQ(info.supportsEnterpriseAuthentication(), expected) << mask;
    }
}

}   // namespace
