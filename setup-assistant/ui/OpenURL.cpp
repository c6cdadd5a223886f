/*
 * Parses a non-empty address strictly as a URL and hands it to HelpOpener.
 */
#include "OpenURL.h"

#include "HelpOpener.h"

#include <QUrl>

void openURL(const QString &address, QWidget *from)
{
    if (!address.isEmpty())
        HelpOpener::open(QUrl(address, QUrl::StrictMode), from);
}
