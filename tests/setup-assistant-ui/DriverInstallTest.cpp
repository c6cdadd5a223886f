#include "WizardFixture.h"

#include "AppStoreView.h"
#include "ProgressSheet.h"
#include "SetupCompleteView.h"

#include <QFile>

namespace {

// How an installer ends, and what the failure sheet then says about it.
struct InstallerCase
{
    const char *name;
    QByteArray ending;    // shell lines run once the test lets the installer go on
    const char *reason;   // in the failure sheet; null when the installation succeeds
    bool starts = true;   // false: the configured installer does not exist
    friend void PrintTo(const InstallerCase &c, std::ostream *os) { *os << c.name; }
};

class DriverInstall : public WizardTest, public ::testing::WithParamInterface<InstallerCase>
{
protected:
    QString gate() const { return folder.filePath(QStringLiteral("installer-may-end")); }
    ProgressSheet *progress() const { return delegate->window()->findChild<ProgressSheet *>(); }
};

TEST_P(DriverInstall, GoesOnOnlyAfterTheInstallerSucceeded)
{
    const InstallerCase &c = GetParam();
    if (c.starts) {
        // Waits for the test, so the window can be seen while the installer runs.
        useInstaller("while [ ! -e '" + gate().toUtf8() + "' ]; do sleep 0.02; done\n" + c.ending);
    } else {
        installer.reset();
        installer = std::make_unique<TestSupport::ScopedEnv>(
            "QN_INSTALLER_COMMAND", folder.filePath(QStringLiteral("no-such-installer")));
    }
    ASSERT_NO_FATAL_FAILURE(toPackageInstallOverUsb());

    if (c.starts) {
        // The event loop runs on while the installer works; the window shows it and stays.
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(installerArguments()); }));
        ASSERT_TRUE(progress());
        EXPECT_TRUE(progress()->isVisible());
        EXPECT_TRUE(delegate->window()->isVisible());
        EXPECT_FALSE(delegate->canWindowClose());
        EXPECT_FALSE(delegate->window()->close());
        EXPECT_TRUE(screen<AppStoreView>());
        saveScreen(QStringLiteral("Installing"));
        TestSupport::writeFile(gate(), {});
    }

    if (!c.reason) {
        ASSERT_TRUE(waitFor([&] { return screen<SetupCompleteView>() != nullptr; }));
        EXPECT_FALSE(progress() && progress()->isVisible());
        EXPECT_TRUE(delegate->canWindowClose());
        return;
    }
    ASSERT_TRUE(waitFor([&] { return delegate->alert() != nullptr; }));
    QMessageBox *sheet = delegate->alert();
    EXPECT_EQ(sheet->icon(), QMessageBox::Critical);
    EXPECT_EQ(sheet->text(), QStringLiteral("The driver could not be installed."));
    EXPECT_TRUE(sheet->informativeText().contains(QLatin1String(c.reason)))
        << sheet->informativeText().toStdString();
    EXPECT_EQ(sheet->parentWidget(), delegate->window());
    saveScreen(QStringLiteral("InstallFailed"));
    // The wizard stays on the app store screen and may be closed.
    pumpEvents(100);
    EXPECT_TRUE(screen<AppStoreView>());
    EXPECT_TRUE(delegate->canWindowClose());
    EXPECT_FALSE(progress() && progress()->isVisible());

    // Retry runs the installer again; this time it succeeds.
    QFile::remove(installerArguments());
    useInstaller("exit 0");
    ASSERT_EQ(sheet->buttons().size(), 2);
    sheet->buttons().first()->click();
    ASSERT_TRUE(waitFor([&] { return screen<SetupCompleteView>() != nullptr; }));
    EXPECT_TRUE(QFileInfo::exists(installerArguments()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Endings, DriverInstall, ::testing::Values(
    InstallerCase{"Installed", "exit 0", nullptr},
    InstallerCase{"Status100", "echo 'E: the package has unmet dependencies' >&2\nexit 100",
                  "ended with status 100.\n\nE: the package has unmet dependencies"},
    // what an installer writes to its standard output counts when its error output is empty
    InstallerCase{"Status1Quiet", "echo 'Transaction failed'\nexit 1", "Transaction failed"},
    InstallerCase{"Cancelled", "kill -TERM $$", "was stopped before it finished"},
    InstallerCase{"CannotStart", "", "The installer could not be started.", false}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}   // namespace
