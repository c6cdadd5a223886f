/*
 * Gives the UI tests a shown window to work over and a way to keep pictures of widgets.
 */
#include "UiTestSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

std::unique_ptr<QWidget> showWindow(const QString &title)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    // The layout installs itself on the window, which owns it; tests add their widgets through
    // window->layout().
    new QVBoxLayout(window.get());
    window->resize(400, 300);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void saveScreen(QWidget *widget, const QString &name)
{
    // Pending layout work has to run first, or the picture shows old geometry.
    QApplication::processEvents();
    const QString folder = TestSupport::binaryPath(QStringLiteral("tests/platform-ui/screens"));
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
