/*
 * Loads a translation catalogue for a locale and looks up texts by key, each with a default to
 * fall back on. The loaded catalogue is shared by the whole program, so a test that loads one has
 * to unload it.
 */
#include "Localization.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString translations = TestSupport::binaryPath(QStringLiteral("tests/platform-core/translations"));

TEST(Localization, TranslatedKeyWinsAndEverythingElseFallsBackToTheDefault)
{
    ASSERT_TRUE(Localization::load(translations, QStringLiteral("qntest"),
                                   QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(Localization::text("BTN_CLOSE", "Close"), QStringLiteral("Schließen"));
    EXPECT_EQ(Localization::text("BTN_UNFINISHED", "Later"), QStringLiteral("Later"));   // unfinished entry
    EXPECT_EQ(Localization::text("BTN_OK", "OK"), QStringLiteral("OK"));                 // unknown key
    EXPECT_EQ(Localization::text(QStringLiteral("BTN_CLOSE"), QStringLiteral("Close")),
              QStringLiteral("Schließen"));
    // Without this the German text would still be in place for later tests in the same process,
    // such as the Japanese one below.
    Localization::unload();
    EXPECT_EQ(Localization::text("BTN_CLOSE", "Close"), QStringLiteral("Close"));
}

TEST(Localization, ALocaleWithoutTranslationsKeepsTheDefaults)
{
    EXPECT_FALSE(Localization::load(translations, QStringLiteral("qntest"),
                                    QLocale(QLocale::Japanese, QLocale::Japan)));
    EXPECT_EQ(Localization::text("BTN_CLOSE", "Close"), QStringLiteral("Close"));
}

}   // namespace
