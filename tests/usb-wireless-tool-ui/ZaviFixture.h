#pragma once
#include "TestSupport.h"
#include "VirtualBusFixture.h"
#include "ZAVISubview.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QWidget;
class ZAVIWindow;

// The tool's windows as the program shows them: its bundle as the sample medium lays it out, the
// English table loaded, the user's runtime folder private to the test, printers on the in-process
// virtual bus and time from a manual clock. Each picture goes to screens/<test>/ under this test
// folder of the build tree.
class ZaviTest : public VirtualBusTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays the window out, saves its picture and expects every visible text to be readable.
    void saveScreen(QWidget *window, const QString &name);
    // Answers the next modal dialog once it is open: `answer` gets it (saved as a picture first).
    void answerNextDialog(const QString &name, const std::function<void(QWidget *)> &answer);
    // Clicks the button with this text in the next modal dialog.
    void clickInNextDialog(const QString &name, const QString &buttonText);
    // The dialogs answered so far, by the text of their message.
    QStringList answeredDialogs;
    // Owns the waits for dialogs of this test; one still waiting at the end is a failure.
    std::unique_ptr<QObject> dialogWaits;

    QTemporaryDir runtime;
    std::unique_ptr<TestSupport::ScopedEnv> runtimeFolder;
    int shot = 0;
};

// A screen standing in for one built elsewhere: it goes on to `next` and records its entries.
class StandInScreen : public ZAVISubview
{
    Q_OBJECT
public:
    StandInScreen(const QString &code, const QString &next);
    QString nextWinCode() const override { return next; }
    void onShiftIn() override { ++entries; }
    void showResultAtSubview(const QVariant &result) override { results.append(result); }
    QString next;
    int entries = 0;
    QVariantList results;
};

// Shows texts as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
