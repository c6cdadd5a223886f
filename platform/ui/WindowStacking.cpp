#include "WindowStacking.h"

#include <QApplication>
#include <QWidget>

void bringToFrontWithSheets(QWidget *window)
{
    window->show();
    window->raise();
    const auto isSheet = [window](const QWidget *top) {
        return top != window && top->parentWidget() && top->parentWidget()->window() == window;
    };
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != modal && isSheet(top))
            top->raise();
    if (modal && isSheet(modal)) {
        modal->raise();
        modal->activateWindow();
    } else {
        window->activateWindow();
    }
}
