#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class ZAVISubview;
class ZAVIWindow;

// Owns the wizard window and the code of its first screen, relays the window's four buttons to it
// and hands a device job's result to the screen that asked for it.
class ZAVIWindowController : public QObject
{
    Q_OBJECT
public:
    // Starts on the welcome screen with the flag, else on the network list.
    explicit ZAVIWindowController(bool welcomeWindowFlg);
    ~ZAVIWindowController() override;

    ZAVIWindow &window() const { return *mWindow; }
    QString defaultWindowCode() const { return mDefaultWindowCode; }

    // Shows the first screen and the window.
    void showWindow();
    void showWirelessNetworkResultAtWindow(ZAVISubview *screen, const QVariant &result);

    void onNextButtonClicked();
    void onBackButtonClicked();
    void onHelpButtonClicked();
    void onCancelButtonClicked();

private:
    std::unique_ptr<ZAVIWindow> mWindow;
    QString mDefaultWindowCode;
};
