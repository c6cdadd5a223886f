#include "ZAVIDialog.h"

#include "ZAVIText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel()
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}   // namespace

ZAVIDialog::ZAVIDialog(QWidget *over)
    : QDialog(over ? over->window() : nullptr), mTitle(plainLabel()), mSubTitle(plainLabel()),
      mText(plainLabel())
{
    setWindowTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS01000010")));
    QFont bold = mTitle->font();
    bold.setBold(true);
    mTitle->setFont(bold);
    mSubTitle->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mTitle);
    layout->addWidget(mSubTitle);
    body = new QVBoxLayout;
    layout->addLayout(body);
    layout->addWidget(mText);
    layout->addStretch();
    buttons = new QHBoxLayout;
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

QPushButton *ZAVIDialog::addButton(const QString &text, int response)
{
    auto *button = new QPushButton(text);
    button->setAutoDefault(buttons->count() == 1);
    button->setDefault(buttons->count() == 1);
    connect(button, &QPushButton::clicked, this, [this, response] { done(response); });
    buttons->addWidget(button);
    return button;
}

int ZAVIDialog::runModal()
{
    if (parentWidget())
        setPopupWindowPostion(this, parentWidget()->window());
    const int response = exec();
    return response == QDialog::Rejected ? kModalResponseAbort : response;
}

void setPopupWindowPostion(QWidget *dialog, const QWidget *mainWindow)
{
    dialog->adjustSize();
    const QRect main = mainWindow->geometry();
    const QSize size = dialog->size();
    const QRect screen = (mainWindow->screen() ? mainWindow->screen() : dialog->screen())->geometry();
    int x = main.x() + (main.width() - size.width()) / 2;
    const int y = main.y() + (main.height() - size.height()) / 2;
    if (x < screen.left())
        x = screen.left();
    else if (screen.left() + screen.width() < x + size.width())
        x = screen.left() + screen.width() - size.width();
    dialog->move(x, y);
}
