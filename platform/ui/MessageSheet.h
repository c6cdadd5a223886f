#pragma once
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// One button of a message box: its text, localized by the caller, and its role, which decides its
// place in the row and whether Esc answers with it (the reject role).
struct MessageButton
{
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
};

// What a message box says. Every text is shown as plain text, as it may come from a device or a
// medium.
struct Message
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;   // empty: the title of the window the box is shown over
    QString text;
    QString informativeText;
    QList<MessageButton> buttons;   // the first one is the default button
};

// A message box shown as a sheet over a window: window-modal, its transient parent the top-level
// window of the widget given, so it stays above that window even without a window manager. It
// tracks the one box it has open.
class MessageSheet
{
public:
    // The index into Message::buttons of the button chosen; -1 when the box was closed without one.
    using Done = std::function<void(int button)>;

    MessageSheet() = default;
    ~MessageSheet();   // closes the open box without reporting
    MessageSheet(const MessageSheet &) = delete;
    MessageSheet &operator=(const MessageSheet &) = delete;

    // Opens the box over the window of `over` (the active window when null) and returns at once;
    // `done` runs once when it is answered or closed. A box still open is closed first.
    QMessageBox *open(QWidget *over, const Message &message, Done done = {});

    bool isOpen() const;
    QMessageBox *current() const;   // the open box, null when none is
    void close();                   // closes the open box; its `done` gets -1

    // Shows a modal box over the window of `over` and waits for the answer (an index as for Done).
    static int exec(QWidget *over, const Message &message);

private:
    QPointer<QMessageBox> box;
    QMetaObject::Connection answered;
};
