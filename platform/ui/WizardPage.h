#pragma once
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <map>

class QAbstractButton;

// A screen of a wizard window. The page says which of the window's buttons it shows and enables,
// whether the user may leave it forward now, which analytics values it hands on and whether it is
// busy, and signals when any of these change. The window owns the button row and the order of the
// pages; it asks a page nothing beyond this.
class WizardPage : public QWidget
{
    Q_OBJECT
public:
    // The roles of a wizard window's buttons. A window with further buttons numbers them from
    // FirstCustomButton on.
    enum Button : int
    {
        NextButton,
        BackButton,
        CancelButton,
        FinishButton,
        HelpButton,
        FirstCustomButton,
    };

    struct ButtonState
    {
        bool shown = true;
        bool enabled = true;
        QString text;   // empty: the window's own title of the button
        bool operator==(const ButtonState &) const = default;
    };

    explicit WizardPage(QWidget *parent = nullptr);

    // A role the page never set is shown and enabled with the window's title.
    ButtonState buttonState(int button) const;
    void setButtonState(int button, const ButtonState &state);
    void setButtonShown(int button, bool shown);
    void setButtonEnabled(int button, bool enabled);
    void setButtonText(int button, const QString &text);

    // Asked when the user goes forward; false keeps the page in place. The default lets it go.
    virtual bool readyToLeave();

    // The analytics values the page hands on, by key; none by default.
    virtual QVariantMap logValues() const;
    // Hands logValues() to whoever records them (logSent).
    void sendLog();

    // A busy page is working on something the user has to wait for.
    bool isBusy() const { return busy; }
    void setBusy(bool on);

signals:
    void buttonsChanged();
    void busyChanged(bool busy);
    void logSent(const QVariantMap &values);

private:
    std::map<int, ButtonState> buttons;
    bool busy = false;
};

// The button row of a wizard window: which push button plays which role, kept in the state the
// current page asks for.
class WizardButtonRow : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The button of a role and its title when the page names none.
    void addButton(int role, QAbstractButton *button, const QString &defaultText);
    // Follows this page from now on: its states are applied at once and on each change.
    void setPage(WizardPage *page);
    WizardPage *page() const { return current; }

private:
    struct Slot
    {
        QPointer<QAbstractButton> button;
        QString defaultText;
    };
    void apply();

    std::map<int, Slot> roles;
    QPointer<WizardPage> current;
    QMetaObject::Connection watch;
};
