/*
 * Grabs a widget as a PNG file, creating the folder if needed; the same name replaces the earlier
 * picture.
 */
#include "Screens.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

void saveScreen(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    const QString folder = TestSupport::binaryPath(QStringLiteral("tests/platform-ui/screens"));
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
