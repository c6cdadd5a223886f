#pragma once
#include <QDialog>

class QBoxLayout;
class QLabel;
class QPushButton;

// The shape the tool's small dialogs share: the tool's name as window title, a bold title line,
// an optional subtitle, the message, and a row of buttons, each ending the dialog with a modal
// response. Every text is plain text.
class ZAVIDialog : public QDialog
{
    Q_OBJECT
public:
    // The responses a dialog ends with: "stop" goes on, "abort" stays where the user was.
    static constexpr int kModalResponseStop = -1000;
    static constexpr int kModalResponseAbort = -1001;

    // A child window of `over`'s top-level window, so it stays above it.
    explicit ZAVIDialog(QWidget *over);

    // Places the dialog over the window it belongs to and runs it modally; the response of the
    // button that ended it (abort when it was closed otherwise).
    int runModal();

    QLabel *mTitle;
    QLabel *mSubTitle;
    QLabel *mText;

protected:
    QPushButton *addButton(const QString &text, int response);
    // Where a dialog puts lines of its own between the title and the message.
    QBoxLayout *bodyLayout() const { return body; }

private:
    QBoxLayout *body;
    QBoxLayout *buttons;
};

// Places `dialog` centred over `mainWindow`, moved left or right as far as needed to stay on the
// screen horizontally; the vertical position is not held to the screen.
void setPopupWindowPostion(QWidget *dialog, const QWidget *mainWindow);
