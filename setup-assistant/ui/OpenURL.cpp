#include "OpenURL.h"

#include <QDesktopServices>
#include <QUrl>

void openURL(const QString &address)
{
    if (address.isEmpty())
        return;
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}
