#include "ZaviFixture.h"

#include "Localization.h"
#include "ScreenTexts.h"
#include "TestSupport.h"

#include <QDir>
#include <QLocale>
#include <QTest>
#include <QWidget>

void ZaviTest::SetUp()
{
    ASSERT_TRUE(Localization::load(QStringLiteral(QN_ZAVI_TRANSLATIONS), QStringLiteral("Zavi"),
                                   QLocale(QLocale::English)));
}

void ZaviTest::TearDown()
{
    Localization::unload();
}

void ZaviTest::saveScreen(QWidget *window, const QString &name)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names hold "/".
    const QString testName = QStringLiteral("%1.%2")
                                 .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
                                 .replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString folder =
        TestSupport::binaryPath(QStringLiteral("tests/usb-wireless-tool-ui/screens/") + testName);
    QDir().mkpath(folder);
    if (!window->isVisible())
        window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QString picture =
        QStringLiteral("%1/%2-%3.png").arg(folder).arg(++shot, 2, 10, QLatin1Char('0')).arg(name);
    EXPECT_TRUE(window->grab().save(picture)) << picture.toStdString();
    EXPECT_EQ(rawScreenTexts(window), QStringList()) << name.toStdString();
}
