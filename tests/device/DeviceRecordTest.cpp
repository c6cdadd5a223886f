/*
 * Checks the steps from device data to device record without a daemon or a device. Services are
 * built in memory from TXT wire data and passed to QNDevice::initWithService, and USB records come
 * from initWithUsbMFG; the device ID reader and the URI builders are tested directly. The records
 * have a default and a Tamsin form, which differ in their keys. Missing input mostly shows up as
 * an empty text under a key that is still there.
 */
#include "DnssdService.h"
#include "QNDevice.h"
#include "QNDeviceID.h"
#include "QNDeviceURI.h"
#include "QNNetService.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// A resolved service built in memory from raw TXT entries ("key=value" or "key").
DnssdServicePtr resolvedService(const QString &name, const QString &type, const QList<QByteArray> &entries,
                                const QStringList &addresses = {QStringLiteral("127.0.0.1")})
{
    // Wire form: a length byte, then that many bytes, entry after entry. "note=Lab" becomes 8
    // followed by its 8 bytes. An entry must not exceed 255 bytes, the largest length one byte can
    // hold.
    QByteArray wire;
    for (const QByteArray &entry : entries) {
        wire.append(static_cast<char>(entry.size()));
        wire.append(entry);
    }
    auto service = std::make_shared<DnssdService>(name, type, QStringLiteral("local."));
    // value() throws when the wire data is refused, so a malformed entry ends the test here.
    service->setResolved(QStringLiteral("host.local"), 9100, DnssdTxtRecord::fromWireData(wire).value(),
                         addresses);
    return service;
}

// A value that is not a list gives an empty list.
QStringList strings(const QVariant &value)
{
    QStringList out;
    for (const QVariant &item : value.toList())
        out.append(item.toString());
    return out;
}

// --- IEEE 1284 device ID ---------------------------------------------------------------------

struct IDCase
{
    const char *id;
    // Both keys include the colon that ends them in the ID.
    const char *key;
    const char *alternative;
    // No value means that neither key was found; an empty string means that the key was there
    // without a value.
    std::optional<const char *> expected;
};

class DeviceIDValue : public ::testing::TestWithParam<IDCase>
{};

TEST_P(DeviceIDValue, ReadsTheValueOfTheFirstKeyFound)
{
    const IDCase &c = GetParam();
    const std::optional<QString> value = QNDeviceIDCopyValue(
        QString::fromUtf8(c.id), QString::fromLatin1(c.key), QString::fromLatin1(c.alternative));
    // ASSERT stops here on a mismatch, so below c.expected holds a value whenever value does.
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.id;
    if (value) {
        EXPECT_EQ(*value, QString::fromUtf8(*c.expected)) << c.id;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, DeviceIDValue, ::testing::Values(
    IDCase{"MFG:Acme;MDL: X1 ;SN:42;", "MDL:", "MODEL:", "X1 "},   // leading space dropped, trailing kept
    IDCase{"MFG:Acme;MDL: X1 ;SN:42;", "SERN:", "SN:", "42"},
    IDCase{"MANUFACTURER:Acme;MODEL:X1;", "MFG:", "MANUFACTURER:", "Acme"},
    IDCase{"mfg:Acme;mdl:X1;", "MFG:", "MANUFACTURER:", "Acme"},
    IDCase{"MFG:Acme;SERN:7;SN:8;", "SERN:", "SN:", "7"},   // the alternative only when absent
    IDCase{"MFG:;MDL:X1;", "MFG:", "MANUFACTURER:", ""},   // empty value is not absent
    IDCase{"MFG:Acme", "MFG:", "MANUFACTURER:", "Acme"},   // unterminated: to the end
    IDCase{"MFG:   ", "MFG:", "MANUFACTURER:", ""},
    IDCase{"", "MFG:", "MANUFACTURER:", std::nullopt},
    IDCase{"no keys at all", "MFG:", "MANUFACTURER:", std::nullopt},
    IDCase{";;;:::", "MDL:", "MODEL:", std::nullopt},
    IDCase{"CID:x;COMPATIBLITY ID:y;", "CID:", "COMPATIBLITY ID:", "x"}),
    [](const ::testing::TestParamInfo<IDCase> &info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST(DeviceIDValue, HugeValuesAreReadWhole)
{
    const QString huge(100000, QLatin1Char('x'));
    // Once ended by the end of the text and once by a semicolon; neither may cut the value or add
    // to it.
    EXPECT_EQ(QNDeviceIDCopyValue(QStringLiteral("MFG:") + huge, QStringLiteral("MFG:")), huge);
    EXPECT_EQ(QNDeviceIDCopyValue(QStringLiteral("MFG:") + huge + QLatin1Char(';'), QStringLiteral("MFG:")),
              huge);
}

// --- URIs ------------------------------------------------------------------------------------

TEST(DeviceURI, DnssdEscapesTheInstanceNameAndMarksDatastreamBidirectional)
{
    // The type brings its own trailing dot and the domain follows directly; just the dot after the
    // name is added.
    EXPECT_EQ(QNCreateDNSSDDeviceURI(QStringLiteral("Office Printer"), QStringLiteral("_ipp._tcp."),
                                     QStringLiteral("local.")),
              QStringLiteral("dnssd://Office%20Printer._ipp._tcp.local."));
    // This type gets the /?bidi suffix; the _ipp._tcp. URI above does not.
    EXPECT_EQ(QNCreateDNSSDDeviceURI(QStringLiteral("Office Printer"),
                                     QStringLiteral("_pdl-datastream._tcp."), QStringLiteral("local.")),
              QStringLiteral("dnssd://Office%20Printer._pdl-datastream._tcp.local./?bidi"));
    EXPECT_EQ(QNCreateDNSSDDeviceURI(QStringLiteral("Büro (2)"), QStringLiteral("_ipp._tcp."),
                                     QStringLiteral("local.")),
              QStringLiteral("dnssd://B%C3%BCro%20%282%29._ipp._tcp.local."));
    // Kept: letters, digits, !$'*-._~ ; encoded: the reserved set and "%".
    EXPECT_EQ(QNCreateDNSSDDeviceURI(QStringLiteral("a!$'*-._~();:@&=+,/?%"), QStringLiteral("_ipp._tcp."),
                                     QStringLiteral("local.")),
              QStringLiteral("dnssd://a!$'*-._~%28%29%3B%3A%40%26%3D%2B%2C%2F%3F%25._ipp._tcp.local."));
    // Without a name there is no URI at all, not one with an empty host part.
    EXPECT_FALSE(QNCreateDNSSDDeviceURI(QString(), QStringLiteral("_ipp._tcp."), QStringLiteral("local.")));
}

TEST(DeviceURI, UsbEscapesComponentsAndFallsBackToTheLocation)
{
    // Unlike in a dnssd name, the tilde is encoded here: 7E is its code.
    EXPECT_EQ(QNCreateEscapedURIComponent(QStringLiteral("A~B C")), QStringLiteral("A%7EB%20C"));
    // The URI's separators are encoded, the rest of the query characters stay.
    EXPECT_EQ(QNCreateEscapedURIComponent(QStringLiteral("a/b?c=d&e;f:g@h(i)*+,!$'-._")),
              QStringLiteral("a%2Fb%3Fc%3Dd&e;f:g@h(i)*+,!$'-._"));
    // The percent sign itself becomes %25, so text that looks like an escape is not taken for one.
    EXPECT_EQ(QNCreateEscapedURIComponent(QStringLiteral("100% #1 ü")),
              QStringLiteral("100%25%20%231%20%C3%BC"));
    EXPECT_FALSE(QNCreateEscapedURIComponent(QString()));
    // With a serial number the location, here 1, is left out.
    EXPECT_EQ(QNCreateUSBDeviceURI(QStringLiteral("Acme"), QStringLiteral("A~B C"), QStringLiteral("42"), 1),
              QStringLiteral("usb://Acme/A%7EB%20C?serial=42"));
    // Empty make and model become Unknown, and the location is written in hexadecimal without 0x.
    EXPECT_EQ(QNCreateUSBDeviceURI(QString(), QString(), QString(), 0x14200000),
              QStringLiteral("usb://Unknown/Unknown?location=14200000"));
}

// --- network record --------------------------------------------------------------------------

struct NetworkCase
{
    const char *label;
    // Compared with case: _PDL-datastream._tcp. counts as a type outside the table.
    const char *type;
    QList<QByteArray> txt;
    // An empty string stands for a value that is absent, not valid UTF-8 or really empty; the test
    // reads all three as empty text.
    const char *make;
    const char *model;
    // Make, a space and model when both were read. One missing gives an empty name, but two empty
    // values are still joined, which leaves a single space.
    const char *modelName;
    const char *location;
};

class NetworkRecord : public ::testing::TestWithParam<NetworkCase>
{};

TEST_P(NetworkRecord, TakesMakeAndModelFromTheTxtKeysOfTheType)
{
    const NetworkCase &c = GetParam();
    const DnssdServicePtr service =
        resolvedService(QStringLiteral("Lab Device"), QString::fromLatin1(c.type), c.txt);
    const QVariantMap record = QNDevice::initWithService(service.get(), {QString::fromLatin1(c.type)});
    EXPECT_EQ(record.value(QNDeviceKey::usbMFG).toString(), QString::fromUtf8(c.make)) << c.label;
    EXPECT_EQ(record.value(QNDeviceKey::usbMDL).toString(), QString::fromUtf8(c.model)) << c.label;
    EXPECT_EQ(record.value(QNDeviceKey::modelName).toString(), QString::fromUtf8(c.modelName)) << c.label;
    EXPECT_EQ(record.value(QNDeviceKey::location).toString(), QString::fromUtf8(c.location)) << c.label;
    EXPECT_EQ(record.value(QNDeviceKey::displayName).toString(), QStringLiteral("Lab Device")) << c.label;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Types, NetworkRecord, ::testing::Values(
    NetworkCase{"pdl", "_pdl-datastream._tcp.", {"usb_MFG=Acme", "usb_MDL=X1 200", "note=Lab"}, "Acme", "X1 200", "Acme X1 200", "Lab"},
    NetworkCase{"ipp", "_ipp._tcp.", {"usb_MFG=Acme", "usb_MDL=X1"}, "Acme", "X1", "Acme X1", ""},
    NetworkCase{"printer", "_printer._tcp.", {"usb_MFG=Acme", "usb_MDL=X1"}, "Acme", "X1", "Acme X1", ""},
    NetworkCase{"scanner", "_scanner._tcp.", {"mfg=Acme", "mdl=S5", "note=Hall"}, "Acme", "S5", "Acme S5", "Hall"},
    NetworkCase{"scanner with printer keys", "_scanner._tcp.", {"usb_MFG=Acme", "usb_MDL=S5"}, "", "", "", ""},
    NetworkCase{"type outside the table", "_smb._tcp.", {"usb_MFG=Acme", "usb_MDL=X1", "note=Lab"}, "", "", "", "Lab"},
    NetworkCase{"type case differs", "_PDL-datastream._tcp.", {"usb_MFG=Acme", "usb_MDL=X1"}, "", "", "", ""},
    NetworkCase{"model only", "_ipp._tcp.", {"usb_MDL=X1"}, "", "X1", "", ""},
    NetworkCase{"not UTF-8", "_ipp._tcp.", {"usb_MFG=Ac\xffme", "usb_MDL=X1", "note=\xc3"}, "", "X1", "", ""},
    NetworkCase{"key only", "_ipp._tcp.", {"usb_MFG", "usb_MDL=X1", "note"}, "", "X1", "", ""},
    NetworkCase{"empty values", "_ipp._tcp.", {"usb_MFG=", "usb_MDL="}, "", "", " ", ""},
    NetworkCase{"first entry wins", "_ipp._tcp.", {"usb_MFG=First", "usb_MFG=Second", "usb_MDL=X"}, "First", "X", "First X", ""},
    NetworkCase{"keys in any case", "_ipp._tcp.", {"USB_MFG=Acme", "usb_mdl=X1"}, "Acme", "X1", "Acme X1", ""},
    NetworkCase{"UTF-8 value", "_ipp._tcp.", {"usb_MFG=Büro", "usb_MDL=Ω"}, "Büro", "Ω", "Büro Ω", ""}),
    // clang-format on
    [](const ::testing::TestParamInfo<NetworkCase> &info) {
        // Test names may hold letters, digits and underscores only, so "not UTF-8" becomes
        // not_UTF_8. Labels must still differ after this, since names have to be unique.
        std::string name;
        // isalnum takes values of unsigned char; a plain char with a negative value would be
        // undefined behaviour.
        for (const char *c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(NetworkRecord, HoldsEveryKeyWithTheServiceData)
{
    const DnssdServicePtr service =
        resolvedService(QStringLiteral("Büro (2)"), QStringLiteral("_pdl-datastream._tcp."), {"usb_MFG=Acme"},
                        {QStringLiteral("10.0.0.5"), QStringLiteral("fe80::1")});
    const QVariantMap record = QNDevice::initWithService(
        service.get(), {QStringLiteral("_pdl-datastream._tcp."), QStringLiteral("_scanner._tcp.")});
    // The service has no usb_MDL, yet the count is complete: a missing value gives an empty text
    // and not a missing key.
    EXPECT_EQ(record.size(), 10);
    EXPECT_EQ(record.value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://B%C3%BCro%20%282%29._pdl-datastream._tcp.local./?bidi"));
    // The addresses keep the order of the service, IPv4 and IPv6 alike.
    EXPECT_EQ(strings(record.value(QNDeviceKey::ipAddressList)), (QStringList{"10.0.0.5", "fe80::1"}));
    EXPECT_EQ(strings(record.value(QNDeviceKey::bonjourServiceType)),
              (QStringList{"_pdl-datastream._tcp.", "_scanner._tcp."}));
    EXPECT_FALSE(record.value(QNDeviceKey::isUSB).toBool());
    EXPECT_TRUE(record.value(QNDeviceKey::isNetwork).toBool());
}

TEST(NetworkRecord, NullAndUnresolvedServicesGiveEmptyTexts)
{
    const QVariantMap none = QNDevice::initWithService(nullptr, {QStringLiteral("_ipp._tcp.")});
    EXPECT_EQ(none.size(), 10);
    // Compared as variants: an absent key would give an invalid variant, which differs from an
    // empty string, while toString() would hide that.
    for (const QString &key : {QNDeviceKey::displayName, QNDeviceKey::modelName, QNDeviceKey::usbMFG,
                               QNDeviceKey::usbMDL, QNDeviceKey::location, QNDeviceKey::deviceURI})
        EXPECT_EQ(none.value(key), QVariant(QString())) << qPrintable(key);
    EXPECT_TRUE(none.value(QNDeviceKey::ipAddressList).toList().isEmpty());
    // The types come from the caller, so they are listed even without a service.
    EXPECT_EQ(strings(none.value(QNDeviceKey::bonjourServiceType)), QStringList{"_ipp._tcp."});

    // Type and domain are given without trailing dots here, and the URI below still has both.
    DnssdService unresolved(QStringLiteral("Idle"), QStringLiteral("_ipp._tcp"), QStringLiteral("local"));
    const QVariantMap record = QNDevice::initWithService(&unresolved, {});
    EXPECT_EQ(record.value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://Idle._ipp._tcp.local."));
    EXPECT_EQ(record.value(QNDeviceKey::usbMFG).toString(), QString());
    EXPECT_TRUE(record.value(QNDeviceKey::ipAddressList).toList().isEmpty());
    EXPECT_TRUE(record.value(QNDeviceKey::bonjourServiceType).toList().isEmpty());
}

TEST(NetworkRecord, TamsinFormHasLocationIDAndAirPrintInsteadOfModelName)
{
    // image/urf is looked for in the pdl list, second entry and upper case included.
    const DnssdServicePtr urf = resolvedService(QStringLiteral("P"), QStringLiteral("_ipp._tcp."),
                                                {"pdl=application/pdf,IMAGE/URF", "usb_MFG=A", "usb_MDL=B"});
    const QVariantMap record = QNDevice::initWithService(urf.get(), {}, QNDevice::Form::Tamsin);
    EXPECT_FALSE(record.contains(QNDeviceKey::modelName));
    EXPECT_FALSE(record.contains(QNDeviceKey::connectedDeviceTypeByUSB));
    // A network device has no USB location; the key is there with 0.
    EXPECT_EQ(record.value(QNDeviceKey::locationID).toUInt(), 0u);
    EXPECT_TRUE(record.value(QNDeviceKey::isEnableAirPrint).toBool());

    const DnssdServicePtr plain =
        resolvedService(QStringLiteral("P"), QStringLiteral("_ipp._tcp."), {"pdl=application/pdf"});
    EXPECT_FALSE(QNDevice::initWithService(plain.get(), {}, QNDevice::Form::Tamsin)
                     .value(QNDeviceKey::isEnableAirPrint)
                     .toBool());
}

// The length byte 0x10 promises 16 bytes but 9 follow, and the parser gives no record instead of a
// shortened one.
TEST(NetworkRecord, OversizedAndMalformedTxtDataIsRefusedWhole)
{
    // A length byte that runs past the data.
    EXPECT_FALSE(DnssdTxtRecord::fromWireData(QByteArray("\x10usb_MFG=A", 10)).has_value());
    // 255-byte values are read whole.
    const QByteArray longValue(247, 'v');
    // note= has 5 bytes, the value 247 + 2, which makes 254: close to the 255 a length byte can
    // hold, and negative when read as a signed char.
    const DnssdServicePtr service =
        resolvedService(QStringLiteral("P"), QStringLiteral("_ipp._tcp."), {"note=" + longValue + "xx"});
    EXPECT_EQ(QNNetServiceCopyNote(service.get()), QString::fromLatin1(longValue + "xx"));
}

// --- USB record ------------------------------------------------------------------------------

TEST(UsbRecord, JoinsMakeAndModelAndEmptiesEverythingWhenAPartIsMissing)
{
    const QVariantMap record = QNDevice::initWithUsbMFG(QStringLiteral("Acme"), QStringLiteral("X1"),
                                                        QStringLiteral("usb://Acme/X1?serial=42"));
    EXPECT_EQ(record.size(), 10);
    EXPECT_EQ(record.value(QNDeviceKey::displayName).toString(), QStringLiteral("Acme X1"));
    EXPECT_EQ(record.value(QNDeviceKey::modelName).toString(), QStringLiteral("Acme X1"));
    EXPECT_EQ(record.value(QNDeviceKey::usbMFG).toString(), QStringLiteral("Acme"));
    // A USB device is given no location of its own as text; the host's is used.
    EXPECT_EQ(record.value(QNDeviceKey::location).toString(), QNDevice::hostLocation());
    EXPECT_TRUE(record.value(QNDeviceKey::isUSB).toBool());
    EXPECT_FALSE(record.value(QNDeviceKey::isNetwork).toBool());

    // The make and the URI are given, but the missing model empties them too: the texts are all or
    // nothing.
    const QVariantMap partial =
        QNDevice::initWithUsbMFG(QStringLiteral("Acme"), std::nullopt, QStringLiteral("usb://x"));
    for (const QString &key : {QNDeviceKey::displayName, QNDeviceKey::modelName, QNDeviceKey::usbMFG,
                               QNDeviceKey::usbMDL, QNDeviceKey::location, QNDeviceKey::deviceURI})
        EXPECT_EQ(partial.value(key).toString(), QString()) << qPrintable(key);
}

TEST(UsbRecord, TamsinFormCarriesLocationAndDeviceType)
{
    // Passing a location and a device type selects the Tamsin form.
    const QVariantMap record =
        QNDevice::initWithUsbMFG(QStringLiteral("Acme"), QStringLiteral("X1"), QStringLiteral("usb://u"),
                                 0x14200000u, QVariant(QStringLiteral("printer")));
    EXPECT_FALSE(record.contains(QNDeviceKey::modelName));
    EXPECT_EQ(record.value(QNDeviceKey::locationID).toUInt(), 0x14200000u);
    EXPECT_EQ(record.value(QNDeviceKey::connectedDeviceTypeByUSB).toString(), QStringLiteral("printer"));
    EXPECT_FALSE(record.value(QNDeviceKey::isEnableAirPrint).toBool());

    // A location without a value counts as a missing part: the display name is emptied although
    // make, model and URI are given.
    const QVariantMap noLocation = QNDevice::initWithUsbMFG(
        QStringLiteral("Acme"), QStringLiteral("X1"), QStringLiteral("usb://u"), std::nullopt, QVariant());
    EXPECT_EQ(noLocation.value(QNDeviceKey::locationID).toUInt(), 0u);
    EXPECT_EQ(noLocation.value(QNDeviceKey::displayName).toString(), QString());
    // An invalid variant leaves the device type out, instead of storing an empty value.
    EXPECT_FALSE(noLocation.contains(QNDeviceKey::connectedDeviceTypeByUSB));
}

}   // namespace
