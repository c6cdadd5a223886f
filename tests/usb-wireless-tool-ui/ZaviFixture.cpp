/*
 * Sets up and takes down the process-wide state behind each window test, and gives tests the means
 * to picture a window and to answer a modal dialog. A modal dialog's own event loop holds up the
 * test body, so an answer is registered before the call that opens the dialog, and a timer finds
 * it from inside that loop. Waits are children of dialogWaits until they are served. Those still
 * there in TearDown fail the test.
 */
#include "ZaviFixture.h"

#include "Bundle.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "ScreenTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QWidget>

void ZaviTest::SetUp()
{
    VirtualBusTest::SetUp();
    // Made before the first ASSERT, because TearDown runs even when SetUp fails there, and it
    // dereferences this pointer.
    dialogWaits = std::make_unique<QObject>();
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    runtimeFolder = std::make_unique<TestSupport::ScopedEnv>("XDG_RUNTIME_DIR", runtime.path());
    Bundle::setMainBundlePath(QStringLiteral(QN_ZAVI_APP));
    CurrentLocale::set(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(
        Localization::load(Bundle::main().resourcePath(), QStringLiteral("Zavi"), QLocale(QLocale::English)));
}

void ZaviTest::TearDown()
{
    for (const QTimer *wait : dialogWaits->findChildren<QTimer *>())
        ADD_FAILURE() << "no dialog came for " << wait->objectName().toStdString();
    dialogWaits.reset();
    Localization::unload();
    CurrentLocale::reset();
    runtimeFolder.reset();
    VirtualBusTest::TearDown();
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
    // Numbers count from 1 within a test: a first picture named "list" becomes 01-list.png, so the
    // files sort in the order taken.
    const QString picture =
        QStringLiteral("%1/%2-%3.png").arg(folder).arg(++shot, 2, 10, QLatin1Char('0')).arg(name);
    EXPECT_TRUE(window->grab().save(picture)) << picture.toStdString();
    EXPECT_EQ(rawScreenTexts(window), QStringList()) << name.toStdString();
}

void ZaviTest::answerNextDialog(const QString &name, const std::function<void(QWidget *)> &answer)
{
    auto *poll = new QTimer(dialogWaits.get());
    poll->setObjectName(name);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, name, answer] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || !qobject_cast<QDialog *>(dialog))
            return;
        // A progress dialog is not answered; wait for the one after it.
        if (!dialog->findChildren<QAbstractButton *>().size())
            return;
        // Stopped first, because saveScreen processes events and a running timer would enter this
        // code again. Losing its parent takes it off TearDown's list, and deleteLater is used
        // since the timer is still emitting its signal.
        poll->stop();
        poll->setParent(nullptr);
        poll->deleteLater();
        saveScreen(dialog, name);
        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisibleTo(dialog) && !label->text().isEmpty())
                texts.append(label->text());
        // Recorded before the answer runs, since the answer may close the dialog.
        answeredDialogs.append(texts.join(QLatin1Char('\n')));
        answer(dialog);
    });
    poll->start();
}

void ZaviTest::clickInNextDialog(const QString &name, const QString &buttonText)
{
    // The text must match exactly, including any & that marks a shortcut key.
    answerNextDialog(name, [buttonText](QWidget *dialog) {
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            if (button->text() == buttonText && button->isVisible()) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << buttonText.toStdString();
        // Ends the dialog's event loop, so a missing button fails the test instead of hanging it.
        dialog->close();
    });
}

StandInScreen::StandInScreen(const QString &code, const QString &next) : ZAVISubview(code), next(next)
{
    setTitle(code);
    needBackButtonFlg = enableBackButtonFlg = true;
    needNextButtonFlg = enableNextButtonFlg = true;
    needCancelButtonFlg = enableCancelButtonFlg = true;
}
