/*
 * Checks how the description of an installation medium is put together from the property lists
 * beside the application bundle, and how it adapts to the user's locale. The first tests cover the
 * helpers one by one: resolving paths, naming the region, choosing the registration address and
 * localizing download addresses. The Distribution tests then write Common, CD and model data to a
 * temporary medium, point the main bundle at it, and compare what initWithCDInfo and getVenderName
 * return. They run once for XML and once for binary lists, and set the locale or bundle path
 * before calling the code, which takes neither as an argument.
 */
#include "Bundle.h"
#include "CurrentLocale.h"
#include "MediumFixture.h"
#include "QNDictionaryKeys.h"
#include "QNInstallerInfo.h"
#include "QNODOSXCD.h"
#include "QNODOSXModel.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct PathCase
{
    const char *bundle;
    const char *relative;   // nullptr: no path
    const char *expected;
    // The null check matters, because a null pointer must not be streamed as text. It also keeps
    // the null case apart from the empty one in test names and messages.
    friend void PrintTo(const PathCase &c, std::ostream *os)
    {
        *os << c.bundle << " + " << (c.relative ? c.relative : "nil");
    }
};

class PathResolution : public ::testing::TestWithParam<PathCase>
{};

// Paths start from the folder that contains the bundle. Doubled and trailing slashes disappear,
// and a bundle directly under the root gives "/Setup/CD.plist" with a single slash.
TEST_P(PathResolution, ResolvesBesideTheBundle)
{
    ScopedMediumState state;
    const auto &c = GetParam();
    Bundle::setMainBundlePath(QString::fromUtf8(c.bundle));
    // A null pointer becomes a null string, while "" stays an empty one. Both have to resolve to
    // the folder itself.
    const QString relative = c.relative ? QString::fromUtf8(c.relative) : QString();
    const QString expected = QString::fromUtf8(c.expected);
    // Three classes offer this conversion, and all must give the same result for the same input.
    EXPECT_EQ(QNODOSXCD::convertRelativePathToFullPath(relative), expected);
    EXPECT_EQ(QNODOSXModel::convertRelativePathToFullPath(relative), expected);
    EXPECT_EQ(QNInstallerInfo::convertRelativePathToFullPath(relative), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, PathResolution, ::testing::Values(
    PathCase{"/Volumes/Disk/Assistant.app", "Setup/Common.plist", "/Volumes/Disk/Setup/Common.plist"},
    PathCase{"/Volumes/Disk/Assistant.app", nullptr, "/Volumes/Disk"},
    PathCase{"/Volumes/Disk/Assistant.app", "", "/Volumes/Disk"},
    PathCase{"/Volumes/Disk/Assistant.app", "Tamsin.app/", "/Volumes/Disk/Tamsin.app"},
    PathCase{"/Volumes/Disk/Assistant.app/", "Setup//Common.plist", "/Volumes/Disk/Setup/Common.plist"},
    PathCase{"/Assistant.app", "Setup/CD.plist", "/Setup/CD.plist"}));
// clang-format on

struct RegionCase
{
    const char *locale;
    const char *region;
    friend void PrintTo(const RegionCase &c, std::ostream *os) { *os << c.locale; }
};

class DeliveryRegion : public ::testing::TestWithParam<RegionCase>
{};

// Chinese is divided by country: Hong Kong and Taiwan give CHT, mainland China and Singapore give
// CHS. Japanese has a region of its own, and the remaining locales tested, Korean included, share
// "delivery GROBAL", which is matched in exactly this spelling.
TEST_P(DeliveryRegion, FollowsLanguageAndCountry)
{
    ScopedMediumState state;
    CurrentLocale::set(QLocale(QString::fromLatin1(GetParam().locale)));
    EXPECT_EQ(QNODOSXCD::deliveryRegion(), QString::fromLatin1(GetParam().region)) << GetParam().locale;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, DeliveryRegion, ::testing::Values(
    RegionCase{"zh_HK", "delivery CHT"},
    RegionCase{"zh_TW", "delivery CHT"},
    RegionCase{"zh_CN", "delivery CHS"},
    RegionCase{"zh_SG", "delivery CHS"},
    RegionCase{"ja_JP", "delivery JPN"},
    RegionCase{"en_US", "delivery GROBAL"},
    RegionCase{"ko_KR", "delivery GROBAL"},
    RegionCase{"de_DE", "delivery GROBAL"}));
// clang-format on

struct RegistrationCase
{
    QVariantMap registration;
    const char *locale;
    // Without a value the case expects no address at all, which is different from an empty one.
    std::optional<QString> address;
    friend void PrintTo(const RegistrationCase &c, std::ostream *os)
    {
        *os << c.locale << " " << QStringList(c.registration.keys()).join(u',').toStdString();
    }
};

class OnlineRegistration : public ::testing::TestWithParam<RegistrationCase>
{};

// A text under "URL" wins over the region: with URL "u" and JPN "j", a Japanese locale still gets
// "u". If URL is not text, the region's entry is used. An entry for another region is no
// substitute, so French with only JPN gets nothing.
TEST_P(OnlineRegistration, PrefersTheCommonAddressThenTheRegion)
{
    ScopedMediumState state;
    CurrentLocale::set(QLocale(QString::fromLatin1(GetParam().locale)));
    EXPECT_EQ(QNODOSXCD::onlineRegistrationAddress(GetParam().registration), GetParam().address);
}

// Each key has its own letter, so the result shows which entry was taken. The "d" of Default is
// not expected for any locale.
const QVariantMap regional{{"Grobal", "g"}, {"JPN", "j"}, {"CHT", "t"}, {"CHS", "s"}, {"Default", "d"}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Regions, OnlineRegistration, ::testing::Values(
    RegistrationCase{regional, "en_GB", QString("g")},
    RegistrationCase{regional, "ja_JP", QString("j")},
    RegistrationCase{regional, "zh_HK", QString("t")},
    RegistrationCase{regional, "zh_CN", QString("s")},
    RegistrationCase{{{"URL", "u"}, {"JPN", "j"}}, "ja_JP", QString("u")},
    RegistrationCase{{{"Default", "d"}}, "en_US", std::nullopt},   // never selected
    RegistrationCase{{{"JPN", "j"}}, "fr_FR", std::nullopt},
    RegistrationCase{{{"URL", qint64(3)}, {"Grobal", "g"}}, "en_US", QString("g")},
    RegistrationCase{{{"Grobal", true}}, "en_US", std::nullopt}));
// clang-format on

struct AddressCase
{
    const char *locale;
    const char *address;
    const char *expected;
    friend void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.locale << " " << c.address; }
};

class DownloadAddress : public ::testing::TestWithParam<AddressCase>
{};

// Replaces a path part equal to "us", in either case, with the lowercase country code. Only whole
// parts count, so "usa" stays. For another country the address also gains a final slash, even if
// nothing was replaced; en_US and the C locale leave it unchanged.
TEST_P(DownloadAddress, PutsTheCountryForUS)
{
    ScopedMediumState state;
    CurrentLocale::set(QLocale(QString::fromLatin1(GetParam().locale)));
    EXPECT_EQ(QNODOSXCD::localizeDownloadAddress(QString::fromLatin1(GetParam().address)),
              QString::fromLatin1(GetParam().expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Countries, DownloadAddress, ::testing::Values(
    AddressCase{"en_US", "https://apps.example.invalid/us/app", "https://apps.example.invalid/us/app"},
    AddressCase{"en_GB", "https://apps.example.invalid/us/app", "https://apps.example.invalid/gb/app/"},
    AddressCase{"de_DE", "https://apps.example.invalid/us/app/id1", "https://apps.example.invalid/de/app/id1/"},
    AddressCase{"fr_FR", "https://apps.example.invalid/US/app", "https://apps.example.invalid/fr/app/"},
    AddressCase{"ja_JP", "https://apps.example.invalid/usa/app", "https://apps.example.invalid/usa/app/"},
    AddressCase{"C", "https://apps.example.invalid/us/app", "https://apps.example.invalid/us/app"}));
// clang-format on

// The distribution description read from a medium, in both property-list encodings.
class Distribution : public ::testing::TestWithParam<PropertyList::Format>
{
protected:
    // Places the main bundle on the medium, so that the Setup files written by the tests are found
    // beside it.
    void SetUp() override { Bundle::setMainBundlePath(medium.bundlePath()); }
    ScopedMediumState state;
    // The parameter is already set when the fixture is constructed, so the encoding can be chosen
    // in this initializer.
    MediumFixture medium{GetParam()};
};

TEST_P(Distribution, ReadsEveryEntry)
{
    // Needed for the two download addresses below, where "/us/" is expected to become "/de/" with
    // a slash at the end.
    CurrentLocale::set(QLocale(QStringLiteral("de_DE")));
    medium.writeCommon({{"VenderName", "Norvale Imaging"},
                        {"BonjourNetwork", "_pdl-datastream._tcp"},
                        {"Printaro", "https://apps.example.invalid/us/app/p"},
                        {"VeltroEditor", "https://apps.example.invalid/us/app/v"},
                        {"OnlineRegistration", QVariantMap{{"Grobal", "https://reg.example.invalid/"}}}});
    // The models are passed as b-model, A-model, but the description has to list them sorted.
    QVariantMap cd = MediumFixture::cdWithModels({"b-model", "A-model"});
    cd.insert({{"NSCSeriesCode", "s1"},
               {"FirmUpdateTool", true},
               {"InstallPKG", QVariantMap{{"PKG_MontageFont", true}, {"PKG_KVUtility", true}}},
               {"QRCode", "QR1"}});
    medium.writeCD(cd);
    medium.writeModels({{"A-model", MediumFixture::model({{"USB", true}, {"WiredLAN", true}}, "LPRT")},
                        {"b-model", MediumFixture::model({{"USB", true}}, "SCANNER")}});

    const QVariantMap d = QNODOSXCD::initWithCDInfo();
    EXPECT_EQ(d.value(QNKey::kContainedModels).toStringList(), QStringList({"A-model", "b-model"}));
    // This is the type of A-model, which comes first in the sorted list though it was passed
    // second. The type of b-model, SCANNER, does not appear.
    EXPECT_EQ(d.value(QNKey::kCDModelType), QStringLiteral("LPRT"));
    EXPECT_EQ(d.value(QNKey::kNSCSeriesCodeEntry), QStringLiteral("s1"));
    EXPECT_EQ(d.value(QNKey::kSupportFirmUpdateTool), true);
    // Comes from the Common file, as do the download and registration addresses, while the series
    // code, the tool flags and the QR code come from the CD file.
    EXPECT_EQ(d.value(QNKey::kBonjourServiceTypeForBrowsing), QStringLiteral("_pdl-datastream._tcp"));
    EXPECT_EQ(d.value(QNKey::kURLOfPRA), QStringLiteral("https://apps.example.invalid/de/app/p/"));
    EXPECT_EQ(d.value(QNKey::kURLOfVeltroEditor), QStringLiteral("https://apps.example.invalid/de/app/v/"));
    EXPECT_EQ(d.value(QNKey::kSupportKvEMontageFont), true);
    EXPECT_EQ(d.value(QNKey::kSupportVeltroUtility), true);
    EXPECT_EQ(d.value(QNKey::kInterfaceType), 2);
    EXPECT_EQ(d.value(QNKey::kURLOnlineRegistration), QStringLiteral("https://reg.example.invalid/"));
    EXPECT_EQ(d.value(QNKey::kQRCodeType), QStringLiteral("QR1"));
    // Read by a separate call and not part of the description. The space in "Norvale Imaging" is
    // removed.
    EXPECT_EQ(QNODOSXCD::getVenderName(), QStringLiteral("NorvaleImaging"));
}

TEST_P(Distribution, WronglyTypedValuesGiveTheDefaults)
{
    // Each value is valid in a property list but has the wrong type for its key, and no entry may
    // spoil the reading of the others.
    medium.writeCommon({{"Printaro", qint64(7)},
                        {"BonjourNetwork", true},
                        {"OnlineRegistration", "x"},
                        {"VenderName", qint64(1)}});
    medium.writeCD({{"ContainedModel", QVariantList{"A-model"}},
                    {"NSCSeriesCode", qint64(5)},
                    {"FirmUpdateTool", "YES"},
                    {"InstallPKG", "all"},
                    {"QRCode", QVariantList()}});
    const QVariantMap d = QNODOSXCD::initWithCDInfo();
    EXPECT_EQ(d.value(QNKey::kContainedModels).toStringList(), QStringList());
    // The number 5 is not turned into "5". In the same way the text "YES" below does not count as
    // true, so values are taken only in their expected type.
    EXPECT_EQ(d.value(QNKey::kNSCSeriesCodeEntry), QString());
    EXPECT_EQ(d.value(QNKey::kSupportFirmUpdateTool), false);
    EXPECT_EQ(d.value(QNKey::kBonjourServiceTypeForBrowsing), QString());
    EXPECT_EQ(d.value(QNKey::kURLOfPRA), QString());
    EXPECT_EQ(d.value(QNKey::kSupportKvEMontageFont), false);
    EXPECT_EQ(d.value(QNKey::kQRCodeType), QString());
    EXPECT_EQ(d.value(QNKey::kInterfaceType), 1);   // an empty model list
    // The registration key is left out altogether, unlike the other text entries, which are
    // present but empty.
    EXPECT_FALSE(d.contains(QNKey::kURLOnlineRegistration));
    EXPECT_EQ(QNODOSXCD::getVenderName(), QString());
}

TEST_P(Distribution, RegistrationMayBeAbsentAlone)
{
    // Only JPN is offered, so the missing address rests on a current locale that is not Japanese.
    // The QR code has to come through regardless.
    medium.writeCommon({{"OnlineRegistration", QVariantMap{{"JPN", "j"}}}});
    medium.writeCD({{"QRCode", "QR1"}});
    const QVariantMap d = QNODOSXCD::initWithCDInfo();
    EXPECT_FALSE(d.contains(QNKey::kURLOnlineRegistration));
    EXPECT_EQ(d.value(QNKey::kQRCodeType), QStringLiteral("QR1"));
}

TEST_P(Distribution, UnreadableCDInfoGivesTheEmptyDescription)
{
    medium.writeCommon(
        {{"BonjourNetwork", "_pdl-datastream._tcp"}, {"OnlineRegistration", QVariantMap{{"URL", "u"}}}});
    // The Common file is readable and names a service type and a registration address, yet neither
    // shows up: without a readable CD file the whole description falls back to these defaults, and
    // the registration key is absent.
    const QVariantMap empty{{QNKey::kContainedModels, QStringList()},
                            {QNKey::kCDModelType, QString()},
                            {QNKey::kNSCSeriesCodeEntry, QString()},
                            {QNKey::kSupportFirmUpdateTool, false},
                            {QNKey::kBonjourServiceTypeForBrowsing, QString()},
                            {QNKey::kURLOfPRA, QString()},
                            {QNKey::kURLOfVeltroEditor, QString()},
                            {QNKey::kSupportKvEMontageFont, false},
                            {QNKey::kSupportVeltroUtility, false},
                            {QNKey::kInterfaceType, 0},
                            {QNKey::kQRCodeType, QString()}};
    // The order matters. The first case needs a medium without a CD file, and each later one
    // leaves a broken file behind that the next overwrites.
    const std::function<void()> breakages[] = {
        [] {},   // no CD info file at all
        [this] { medium.writeRaw("Setup/CD.plist", "<plist><dict><key>NSCSeriesCode"); },
        [this] {
            // A well-formed property list whose top level is an array; it has to be treated like
            // an unreadable one.
            medium.writePlist("Setup/CD.plist", QVariantList{"not", "a", "dictionary"});
        },
    };
    for (const auto &breakCD : breakages) {
        breakCD();
        EXPECT_EQ(QNODOSXCD::initWithCDInfo(), empty);
    }
}

// An empty dictionary still counts as read: the interface type becomes 1, where an unreadable file
// gives 0.
TEST_P(Distribution, EmptyCDInfoIsReadable)
{
    medium.writeCommon();
    medium.writeCD({});
    EXPECT_EQ(QNODOSXCD::initWithCDInfo().value(QNKey::kInterfaceType), 1);
}

// Spaces go wherever they stand, at the ends, between words or doubled, so " A  B " becomes "AB".
// No CD file is written here, as the name needs only the Common file.
TEST_P(Distribution, VendorNameLosesItsSpaces)
{
    const struct
    {
        const char *vendor;
        const char *expected;
    } cases[] = {{"Norvale", "Norvale"}, {"Acme Corp", "AcmeCorp"}, {" A  B ", "AB"}};
    for (const auto &c : cases) {
        // Overwrites the file on every pass, so getVenderName has to read it afresh instead of
        // keeping the previous name.
        medium.writeCommon({{"VenderName", c.vendor}});
        EXPECT_EQ(QNODOSXCD::getVenderName(), QString::fromUtf8(c.expected)) << c.vendor;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Encodings, Distribution, ::testing::Values(
    PropertyList::Format::Xml,
    PropertyList::Format::Binary),
    [](const auto &info) { return info.param == PropertyList::Format::Xml ? "Xml" : "Binary"; });
// clang-format on

}   // namespace
