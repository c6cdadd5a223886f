/*
 * Makes a push button look and act like a link: the constructor sets the look and connects clicks
 * to HelpOpener, which gets the address held at that moment. The text colour is derived from the
 * palette and derived again when that changes.
 */
#include "LinkButton.h"

#include "HelpOpener.h"

#include <QEvent>

LinkButton::LinkButton(QWidget *parent) : LinkButton(QString(), QUrl(), parent) {}

LinkButton::LinkButton(const QString &text, const QUrl &url, QWidget *parent)
    : QPushButton(text, parent), address(url)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    applyLinkLook();
    connect(this, &QPushButton::clicked, this, [this] { HelpOpener::open(address, this); });
}

void LinkButton::changeEvent(QEvent *event)
{
    // A new palette (a style or theme change) brings its own link colour.
    if (event->type() == QEvent::PaletteChange)
        applyLinkLook();
    QPushButton::changeEvent(event);
}

void LinkButton::applyLinkLook()
{
    QPalette linkColoured = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        linkColoured.setColor(group, QPalette::ButtonText, linkColoured.color(group, QPalette::Link));
    // setPalette() sends a PaletteChange that leads back here; stopping once nothing differs ends
    // the recursion.
    if (linkColoured != palette())
        setPalette(linkColoured);
}
