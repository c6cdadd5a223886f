/*
 * Tests the reported mask for enterprise methods, where authentication n is bit n - 1: 7 is 0x40.
 */
#include "ZAVIDeviceInfo.h"

#include "ZAVITranslate.h"

namespace {
// Authentication 7, 13, 15, 16 and 17.
constexpr qint64 kEnterpriseAuthenticationBits = 0x1D040;
}   // namespace

bool ZAVIDeviceInfo::supportsEnterpriseAuthentication() const
{
    return (ZAVITranslate::stringToLong(mSupportAuth) & kEnterpriseAuthenticationBits) != 0;
}
