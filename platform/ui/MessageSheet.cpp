#include "MessageSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

QWidget *windowOf(QWidget *over)
{
    if (!over)
        over = QApplication::activeWindow();
    return over ? over->window() : nullptr;
}

// A box with every text plain and the caller's buttons, kept in the caller's order (the box
// itself orders them by role).
struct Built
{
    QMessageBox *box;
    QList<QAbstractButton *> buttons;

    int chosen() const { return buttons.indexOf(box->clickedButton()); }
};

Built build(QWidget *over, const Message &message)
{
    QWidget *window = windowOf(over);
    const QString title = message.title.isEmpty() && window ? window->windowTitle() : message.title;
    Built built{new QMessageBox(message.icon, title, QString(), QMessageBox::NoButton, window), {}};
    QMessageBox *box = built.box;
    box->setTextFormat(Qt::PlainText);
    box->setText(message.text);
    box->setInformativeText(message.informativeText);
    // The informative label takes rich text by default, whatever the main text's format.
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    for (const MessageButton &button : message.buttons)
        built.buttons.append(box->addButton(button.text, button.role));
    if (!built.buttons.isEmpty())
        box->setDefaultButton(static_cast<QPushButton *>(built.buttons.first()));
    return built;
}

}   // namespace

MessageSheet::~MessageSheet()
{
    QObject::disconnect(answered);
    if (box)
        box->close();
}

QMessageBox *MessageSheet::open(QWidget *over, const Message &message, Done done)
{
    close();
    const Built built = build(over, message);
    QMessageBox *opened = built.box;
    opened->setAttribute(Qt::WA_DeleteOnClose);
    answered = QObject::connect(opened, &QMessageBox::finished, opened, [built, done = std::move(done)] {
        if (done)
            done(built.chosen());
    });
    box = opened;
    // open() makes the box window-modal, which blocks nothing when there is no window under it.
    if (opened->parentWidget()) {
        opened->open();
    } else {
        opened->setWindowModality(Qt::ApplicationModal);
        opened->show();
    }
    return opened;
}

bool MessageSheet::isOpen() const
{
    return box && box->isVisible();
}

QMessageBox *MessageSheet::current() const
{
    return isOpen() ? box.data() : nullptr;
}

void MessageSheet::close()
{
    if (isOpen())
        box->done(QMessageBox::Rejected);
}

int MessageSheet::exec(QWidget *over, const Message &message)
{
    const Built built = build(over, message);
    built.box->setWindowModality(Qt::ApplicationModal);
    // The window under the box may be destroyed while it waits, and the box with it.
    const QPointer<QMessageBox> box = built.box;
    box->exec();
    if (!box)
        return -1;
    const int chosen = built.chosen();
    delete box;
    return chosen;
}
