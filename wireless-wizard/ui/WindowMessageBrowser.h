#pragma once
#include <QWidget>

class QLabel;
class QNWindowController;

// The window-message browser of the "-debugWindowMessage" switch: a small window beside the
// wizard that steps through every window code, showing each page, sheet and window with its
// texts, so they can be looked at without a device.
class WindowMessageBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit WindowMessageBrowser(QNWindowController &window, QWidget *parent = nullptr);

    // Starts on WA310 with the first page behind it.
    void startWindowMessageDebug();
    // The next code (not past the last one), and back through the codes shown.
    void debugNextButton();
    void debugBackButton();
    QString nowWinName() const;

private:
    void showCode(int code);

    QNWindowController &window;
    QLabel *mNowWinName;
};
