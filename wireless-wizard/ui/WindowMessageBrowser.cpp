#include "WindowMessageBrowser.h"

#include "QNWindowController.h"
#include "WindowSequence.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WindowMessageBrowser::WindowMessageBrowser(QNWindowController &window_, QWidget *parent)
    : QWidget(parent), window(window_), mNowWinName(new QLabel(this))
{
    // A developer's tool: its own few words need no translation.
    setObjectName(QStringLiteral("messageDebugWindow"));
    setWindowTitle(QStringLiteral("Window messages"));
    mNowWinName->setObjectName(QStringLiteral("mNowWinName"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mNowWinName);
    auto *row = new QHBoxLayout;
    auto *back = new QPushButton(QStringLiteral("Previous"), this);
    auto *next = new QPushButton(QStringLiteral("Next"), this);
    row->addWidget(back);
    row->addWidget(next);
    layout->addLayout(row);
    connect(back, &QPushButton::clicked, this, &WindowMessageBrowser::debugBackButton);
    connect(next, &QPushButton::clicked, this, &WindowMessageBrowser::debugNextButton);
}

void WindowMessageBrowser::startWindowMessageDebug()
{
    window.setDefaultWindow();
    window.displayWindow();
    window.showWindow();
    showCode(WinWA310);
    show();
}

void WindowMessageBrowser::showCode(int code)
{
    window.setWindowCode(code);
    window.displayWindowForDebug();
    mNowWinName->setText(QStringLiteral("WinName = %1").arg(getWindowName(code)));
}

void WindowMessageBrowser::debugNextButton()
{
    showCode(std::min(window.windowCode() + 1, int(WinWA5100)));
}

void WindowMessageBrowser::debugBackButton()
{
    window.sequence().setBackWinCode();
    showCode(window.windowCode());
}

QString WindowMessageBrowser::nowWinName() const
{
    return mNowWinName->text();
}
