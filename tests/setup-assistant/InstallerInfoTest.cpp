/*
 * Checks how a medium's common info becomes a package address, a wizard address and system version
 * limits. Relative paths in that info are resolved against the folder that holds the main bundle,
 * and the package can also depend on the system version. Most tests hand the info over as a map
 * through setCDCommonInfoValue(), which replaces what was there before. The last suite instead
 * writes a medium to disk and lets the constructor read it through the bundle path.
 */
#include "Bundle.h"
#include "MediumFixture.h"
#include "QNInstallerInfo.h"
#include "SystemVersion.h"

#include <gtest/gtest.h>

namespace {

const QString medium = QStringLiteral("/Volumes/Disk");

class InstallerInfo : public ::testing::Test
{
protected:
    // Only paths are computed from this, so the tests create nothing there. Dropping "Ondara.app"
    // gives the medium folder that the expected addresses start with.
    void SetUp() override { Bundle::setMainBundlePath(medium + QStringLiteral("/Ondara.app")); }
    ScopedMediumState state;
};

struct PackageCase
{
    // A QVariant rather than a map, so that a case can pass a value of the wrong type.
    QVariant pkgInfo;
    const char *system;
    const char *package;   // below the medium; nullptr: none
    friend void PrintTo(const PackageCase &c, std::ostream *os)
    {
        *os << c.system << " -> " << (c.package ? c.package : "none");
    }
};

class PackageBySystem : public InstallerInfo, public ::testing::WithParamInterface<PackageCase>
{};

// A PkgName that is a string wins over the system's entry, as in the first case, where "1015" is
// ignored. A PkgName of another type is passed over and the system's entry is used. Without a
// PkgLocation string there is no package, whatever else is named.
TEST_P(PackageBySystem, PicksTheNamedOrTheSystemsPackage)
{
    const auto &c = GetParam();
    SystemVersion::setOverride(QString::fromLatin1(c.system));
    QNInstallerInfo info;
    info.setCDCommonInfoValue(QVariantMap{{"PkgInfo", c.pkgInfo}});
    // A case without a package expects a default QUrl, so a bare medium folder would fail it.
    const QUrl expected =
        c.package ? QUrl::fromLocalFile(medium + QLatin1Char('/') + QString::fromLatin1(c.package)) : QUrl();
    EXPECT_EQ(info.pkgURL(), expected) << c.system;
}

// The keys are major and minor number joined without a dot; the third number is ignored. "10.15.7"
// looks up "1015" and "11.0.1" looks up "110", while "11.2" looks up "112", which is not listed.
const QVariantMap perSystem{
    {"PkgLocation", "Packages"}, {"1015", "new.pkg"}, {"1014", "old.pkg"}, {"110", "eleven.pkg"}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Packages, PackageBySystem, ::testing::Values(
    PackageCase{QVariantMap{{"PkgLocation", "Packages"}, {"PkgName", "d.deb"}, {"1015", "x"}}, "10.15.7", "Packages/d.deb"},
    PackageCase{perSystem, "10.15.7", "Packages/new.pkg"},
    PackageCase{perSystem, "10.14", "Packages/old.pkg"},
    PackageCase{perSystem, "11.0.1", "Packages/eleven.pkg"},
    PackageCase{perSystem, "11.2", nullptr},
    PackageCase{QVariantMap{{"PkgLocation", "Packages"}, {"12", "x.deb"}}, "12", nullptr},   // no minor number
    PackageCase{QVariantMap{{"PkgLocation", "Packages"}, {"PkgName", true}, {"1015", "new.pkg"}}, "10.15", "Packages/new.pkg"},
    PackageCase{QVariantMap{{"PkgName", "d.deb"}}, "10.15", nullptr},
    PackageCase{QVariantMap{{"PkgLocation", qint64(1)}, {"PkgName", "d.deb"}}, "10.15", nullptr},
    PackageCase{QVariant(QStringLiteral("Packages/d.deb")), "10.15", nullptr}));
// clang-format on

TEST_F(InstallerInfo, WithoutCommonInfoNothingIsConfigured)
{
    // The limits used when none are given: all three parts present and "0", as strings.
    const QVariantMap off{{"Major", "0"}, {"Minor", "0"}, {"BugFix", "0"}};
    QNInstallerInfo info;
    // nullopt differs from an empty map: here the wizard address is empty, whereas an empty map
    // yields the medium folder.
    info.setCDCommonInfoValue(std::nullopt);
    EXPECT_TRUE(info.pkgURL().isEmpty());
    EXPECT_TRUE(info.TamsinURL().isEmpty());
    EXPECT_EQ(info.supportSystemMin(), off);
    EXPECT_EQ(info.supportSystemMax(), off);
}

TEST_F(InstallerInfo, WirelessWizardLiesBesideTheBundle)
{
    QNInstallerInfo info;
    info.setCDCommonInfoValue(QVariantMap{{"Tamsin", "Tools/Tamsin.app"}});
    EXPECT_EQ(info.TamsinURL(), QUrl::fromLocalFile(medium + QStringLiteral("/Tools/Tamsin.app")));
    info.setCDCommonInfoValue(QVariantMap());
    EXPECT_EQ(info.TamsinURL(), QUrl::fromLocalFile(medium));   // the medium folder: nothing to start
}

TEST_F(InstallerInfo, LimitsMustBeDictionaries)
{
    const QVariantMap off{{"Major", "0"}, {"Minor", "0"}, {"BugFix", "0"}};
    // The "x" comes back unchanged: a limit has to be a dictionary, but its parts are not checked.
    const QVariantMap max{{"Major", "10"}, {"Minor", "15"}, {"BugFix", "x"}};
    QNInstallerInfo info;
    info.setCDCommonInfoValue(QVariantMap{{"SystemMin", "10.13"}, {"SystemMax", max}});
    EXPECT_EQ(info.supportSystemMin(), off);
    EXPECT_EQ(info.supportSystemMax(), max);
    // A list holding the same numbers is refused too, and the dictionary set before must not
    // linger.
    info.setCDCommonInfoValue(QVariantMap{{"SystemMax", QVariantList{"10", "15"}}});
    EXPECT_EQ(info.supportSystemMax(), off);
}

class InstallerInfoFromMedium : public ::testing::TestWithParam<PropertyList::Format>
{};

TEST_P(InstallerInfoFromMedium, ReadsTheBundlesCommonInfo)
{
    ScopedMediumState state;
    MediumFixture fixture(GetParam());
    fixture.writeCommon({{"Tamsin", "Tamsin.app"},
                         {"SystemMin", QVariantMap{{"Major", "10"}, {"Minor", "13"}, {"BugFix", "0"}}},
                         {"PkgInfo", QVariantMap{{"PkgLocation", "Packages"}, {"PkgName", "d.deb"}}}});
    // Has to precede the construction of info, whose constructor finds the common info through
    // this path.
    Bundle::setMainBundlePath(fixture.bundlePath());
    const QNInstallerInfo info;
    EXPECT_EQ(info.pkgURL(), QUrl::fromLocalFile(fixture.path("Packages/d.deb")));
    EXPECT_EQ(info.TamsinURL(), QUrl::fromLocalFile(fixture.path("Tamsin.app")));
    EXPECT_EQ(info.supportSystemMin().value("Minor"), QStringLiteral("13"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Encodings, InstallerInfoFromMedium, ::testing::Values(
    PropertyList::Format::Xml,
    PropertyList::Format::Binary),
    [](const auto &info) { return info.param == PropertyList::Format::Xml ? "Xml" : "Binary"; });
// clang-format on

}   // namespace
