#pragma once
#include "HttpSink.h"
#include "OndaraOSXAppDelegate.h"
#include "TestSupport.h"
#include "VirtualBusFixture.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// Records every address the assistant asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The assistant on a copy of the sample medium, with the package information, the consent file
// and the installer's arguments going to a private folder, time from a manual clock and USB
// printers on the virtual bus. Each screen visited is saved as a picture under the build folder.
class WizardTest : public VirtualBusTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the assistant as the program does; false when the system-version check refused.
    bool launch();
    // A stand-in wireless wizard on the medium that exits with this status and records its
    // arguments.
    void installTamsin(int exitStatus);
    // Makes the medium another brand's: the assistant then starts without the agreement.
    void useAnotherBrandsMedium();
    // Replaces the installer by one that records its arguments like the default one and then runs
    // these shell lines.
    void useInstaller(const QByteArray &shellLines);
    // From the start, over USB with one printer attached, to a click of Next on the app store
    // screen, which starts the driver installation.
    void toPackageInstallOverUsb();

    template <class View>
    View *screen() const
    {
        return qobject_cast<View *>(delegate->currentView());
    }
    // From the start through the agreement (accepted, the usage box as given) and the model list
    // with the all-in-one chosen, to the connection type screen.
    void toConnectionType(bool allowUsage = true);
    void clickNext();
    // Saves a picture of the window (and of a shown alert) and expects their texts to be readable.
    void saveScreen(const QString &name);
    void expectReadableTexts(const QString &screenName);
    // On the device screen: chooses the first row, goes on, and passes the app store screen after
    // its download button (pictures of both screens).
    void chooseFirstDeviceAndPassAppStore();
    // Lets the device-search wait run its rounds: the clock moves a second at a time.
    void runSearchWait(int seconds);
    bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000);

    QString medium() const { return folder.filePath(QStringLiteral("medium")); }
    QString installerArguments() const { return folder.filePath(QStringLiteral("installer-arguments")); }
    QString tamsinArguments() const { return folder.filePath(QStringLiteral("tamsin-arguments")); }
    QString packageInfoFile() const;
    QString packagePath() const;
    // The stored usage answer; nullopt without an agreement file.
    std::optional<bool> storedConsent() const;

    QTemporaryDir folder;
    std::unique_ptr<TestSupport::ScopedEnv> cacheFolder, installer, dataHome, configHome, analyticsDeploy,
        analyticsDevelopment, firmwareServer, printService;
    HttpSink analytics;   // the analytics address
    UrlRecorder urls;
    std::unique_ptr<OndaraOSXAppDelegate> delegate;
    QList<int> terminated;
    int shot = 0;
    QPointer<WizardPage> lastSavedView;   // the screen of the last picture
    int installers = 0;                   // installer scripts written by useInstaller
    // Where saveScreen puts its pictures, under the build folder.
    QString screenFolder = QStringLiteral("tests/setup-assistant-ui/screens/");
};

// Shows texts as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
