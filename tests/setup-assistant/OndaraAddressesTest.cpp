// The registration, thank-you and help addresses, and the installed-application check.
#include "OndaraAddresses.h"
#include "CurrentLocale.h"
#include "QNDictionaryKeys.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace OndaraAddresses;

// A device model text with the two forms it takes in addresses. The forms differ just in how a
// space is written: an underscore for one, percent-encoding for the other.
struct ProductCase
{
    const char *model;   // nullptr: no model
    const char *underscored;
    const char *encodedForThankYou;
};

class ProductText : public ::testing::TestWithParam<ProductCase>
{};

// Sends one model through both functions, since they share the cut of the brand but not the
// treatment of spaces. For the brand followed by "Big Box", productText with "_" gives "Big_Box",
// while the thank-you address carries "Big%20Box".
TEST_P(ProductText, CutsTheBrandAndReplacesSpaces)
{
    const auto &c = GetParam();
    // The nullptr row passes a null QString, as for a device without a model. The address is still
    // built, and its prod value is empty.
    const QString model = c.model ? QString(c.model) : QString();
    EXPECT_EQ(productText(model, "Acme", "_"), c.underscored);
    // The expected address is filled by a single arg() call, which doesn't scan inserted text
    // again, so the %20 inside an encoded model stays as it is.
    EXPECT_EQ(thankYouPageURL("https://t.invalid/?", model, "", "US", "en", "Acme"),
              QString("https://t.invalid/?c=US&lang=en&prod=%1&serial=").arg(c.encodedForThankYou));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Models, ProductText, ::testing::Values(
    ProductCase{"Acme X1-200", "X1-200", "X1-200"},
    ProductCase{"Acme Big Box", "Big_Box", "Big%20Box"},
    ProductCase{"X1 200", "X1_200", "X1%20200"},   // no brand: spaces only
    ProductCase{"AcmeX1", "AcmeX1", "AcmeX1"},   // the brand needs its space
    ProductCase{"New Acme Acme Z", "Acme_Z", "Acme%20Z"},   // up to the first occurrence
    ProductCase{nullptr, "", ""}));
// clang-format on

struct RegistrationCase
{
    const char *base;
    const char *model;
    const char *serial;
    const char *expected;   // nullptr: no address
};

class RegistrationLink : public ::testing::TestWithParam<RegistrationCase>
{};

// In these rows a base ending in "?" gets language, product and serial, one ending in "prod=" gets
// just the product, and a plain address comes back unchanged. An empty base gives a null string.
TEST_P(RegistrationLink, FollowsTheBasesEnding)
{
    const auto &c = GetParam();
    const QString link = registrationLink(c.base, c.model, c.serial, "fr", "Acme");
    if (c.expected) {
        EXPECT_EQ(link, c.expected);
    } else {
        EXPECT_TRUE(link.isNull());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bases, RegistrationLink, ::testing::Values(
    RegistrationCase{"https://r.invalid/index.cgi?", "Acme X1 200", "S1", "https://r.invalid/index.cgi?lang=fr&prod=X1_200&sn=S1"},
    RegistrationCase{"https://r.invalid/reg?prod=", "Acme X1 200", "S1", "https://r.invalid/reg?prod=X1_200"},
    RegistrationCase{"https://r.invalid/plain", "Acme X1 200", "S1", "https://r.invalid/plain"},
    RegistrationCase{"https://r.invalid/index.cgi?", "", "", "https://r.invalid/index.cgi?lang=fr&prod=&sn="},
    // Device texts stay inside their query values.
    RegistrationCase{"https://r.invalid/index.cgi?", "Acme A&B=1#x", "S 1&sn=2", "https://r.invalid/index.cgi?lang=fr&prod=A%26B%3D1%23x&sn=S%201%26sn%3D2"},
    RegistrationCase{"", "Acme X1", "S1", nullptr}));
// clang-format on

TEST(ThankYouPage, EncodesTheSerialAndHasNoAddressWithoutABase)
{
    // The percent sign of the serial must itself be encoded, so "A%1&b" becomes "A%251%26b". Left
    // raw, "%1" could be taken for an arg() placeholder and "&" would start a new query value.
    EXPECT_EQ(thankYouPageURL("https://t.invalid/ty?", "Acme X1", "A%1&b", "FR", "fr", "Acme"),
              "https://t.invalid/ty?c=FR&lang=fr&prod=X1&serial=A%251%26b");
    EXPECT_TRUE(thankYouPageURL("", "Acme X1", "S1", "FR", "fr", "Acme").isNull());
}

// The functions tested here take no brand, base or locale as arguments but read them from Settings
// and CurrentLocale. Both are shared by the whole process, so TearDown clears them for the tests
// that follow.
class AddressSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::instance().setValues({{QNKey::kQNBrandCompany, "Acme"},
                                        {QNKey::kThankYouPageURLBaseLPRT, "https://labels.invalid/thanks?"},
                                        {QNKey::kThankYouPageURLBaseElse, "https://printers.invalid/thanks?"},
                                        {QNKey::kFAQURL, "https://support.invalid/faq/%1/%2/%3/"}});
        // French with Canada makes language and country differ, so swapping them would show in the
        // address.
        CurrentLocale::set(QLocale(QLocale::French, QLocale::Canada));
    }
    void TearDown() override
    {
        CurrentLocale::reset();
        Settings::instance().setValues({});
    }
};

// The product kind in the dictionary picks the base: "LPRT" has its own, and "MFC" falls to the
// other. Without a device, prod and serial stay in the address with empty values.
TEST_F(AddressSettings, ThankYouPageWithoutADeviceByProductKind)
{
    EXPECT_EQ(getThankYouPageURL({{QNKey::kCDModelType, "LPRT"}}, std::nullopt),
              "https://labels.invalid/thanks?c=CA&lang=fr&prod=&serial=");
    EXPECT_EQ(getThankYouPageURL({{QNKey::kCDModelType, "MFC"}}, std::nullopt),
              "https://printers.invalid/thanks?c=CA&lang=fr&prod=&serial=");
}

TEST_F(AddressSettings, RegistrationLinkFromTheDistribution)
{
    // A distribution dictionary without a registration address gives a null link, not a link made
    // of query values alone.
    EXPECT_TRUE(getOnlineRegistrationLink({}, std::nullopt).isNull());
    EXPECT_EQ(getOnlineRegistrationLink({{QNKey::kURLOnlineRegistration, "https://r.invalid/index.cgi?"}},
                                        std::nullopt),
              "https://r.invalid/index.cgi?lang=fr&prod=&sn=");
    EXPECT_EQ(OnlineRegistration_Model("Acme Big Box"), "Big_Box");
}

TEST_F(AddressSettings, FaqAddressFromTheSetting)
{
    // The country is lower-cased here, "ca", whereas the thank-you address keeps "CA".
    EXPECT_EQ(FAQ_URL({{QNKey::kNSCSeriesCodeEntry, "S42"}}), QUrl("https://support.invalid/faq/S42/fr/ca/"));
    // setValues replaces the whole set, so the FAQ format is gone and the address must be empty.
    Settings::instance().setValues({});
    EXPECT_TRUE(FAQ_URL({{QNKey::kNSCSeriesCodeEntry, "S42"}}).isEmpty());
}

struct FaqCase
{
    const char *format;
    const char *series;
    const char *expected;   // "" for no address
};

class FaqURL : public ::testing::TestWithParam<FaqCase>
{};

// The series may itself look like a placeholder. "%2%s%n" must arrive as "%252%25s%25n"; filling
// the placeholders one after another would put the language into its "%2". A slash in the series
// is encoded too, so it can't add a path level.
TEST_P(FaqURL, SubstitutesEachValueOnceAndEncoded)
{
    const auto &c = GetParam();
    // Compared in fully encoded form, because the default text form of a QUrl may decode some
    // characters. An empty or unusable format gives an empty URL, whose text is "".
    EXPECT_EQ(faqURL(c.format, c.series, "de", "DE").toString(QUrl::FullyEncoded), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, FaqURL, ::testing::Values(
    FaqCase{"https://s.invalid/faq/%1/%2/%3/", "S42", "https://s.invalid/faq/S42/de/de/"},
    FaqCase{"https://s.invalid/faq/%1/%2/%3/", "%2%s%n", "https://s.invalid/faq/%252%25s%25n/de/de/"},
    FaqCase{"https://s.invalid/faq/%1/%2/%3/", "../a?b", "https://s.invalid/faq/..%2Fa%3Fb/de/de/"},
    FaqCase{"https://s.invalid/faq?s=%1&l=%2&c=%3", "", "https://s.invalid/faq?s=&l=de&c=de"},
    FaqCase{"", "S42", ""},
    FaqCase{"not an address %1", "S42", ""}));
// clang-format on

TEST(InstalledApplication, IsFoundByItsDesktopFile)
{
    QTemporaryDir data;
    TestSupport::ScopedEnv home("XDG_DATA_HOME", data.path());
    // Points at a folder that doesn't exist, so desktop files of the machine running the test
    // can't affect the answers.
    TestSupport::ScopedEnv dirs("XDG_DATA_DIRS", data.filePath("none"));
    TestSupport::writeFile(data.filePath("applications/invalid.acme.Printaro.desktop"), "[Desktop Entry]\n");
    // Lies one level above the applications folder, exactly where "../escape" would lead. The last
    // check therefore fails on the name, not on a missing file.
    TestSupport::writeFile(data.filePath("escape.desktop"), "[Desktop Entry]\n");
    EXPECT_TRUE(isApplicationInstalled("invalid.acme.Printaro"));
    EXPECT_FALSE(isApplicationInstalled("invalid.acme.Veltro"));
    EXPECT_FALSE(isApplicationInstalled(""));
    EXPECT_FALSE(isApplicationInstalled("../escape"));
}

}   // namespace
