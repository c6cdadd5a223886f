#include "ZAVIPictures.h"

#include <QPainter>
#include <functional>

namespace ZAVIPictures {

namespace {

const QColor kAccessPoint(0x3c, 0x6e, 0x9f);
const QColor kAdHoc(0x6a, 0x5a, 0x9c);
const QColor kSignalOn(0x2f, 0x8a, 0x3c);
const QColor kSignalOff(0xc9, 0xcd, 0xd2);

QPixmap canvas(int width, int height, const std::function<void(QPainter &)> &draw)
{
    // Drawn at twice the size and shown at the logical one, sharp on high-density screens too.
    QPixmap pixmap(width * 2, height * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    draw(painter);
    painter.end();
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

void arc(QPainter &painter, const QColor &color, qreal width, const QRectF &box, int startDegrees,
         int spanDegrees)
{
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(box, startDegrees * 16, spanDegrees * 16);
}

QPixmap accessPoint()
{
    return canvas(24, 24, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccessPoint);
        p.drawRoundedRect(QRectF(3, 15, 18, 6), 1.5, 1.5);
        p.drawRect(QRectF(11, 9, 2, 6));
        p.setBrush(QColor(0xb8, 0xe0, 0x7a));
        p.drawEllipse(QPointF(7, 18), 1, 1);
        arc(p, kAccessPoint, 1.6, QRectF(7, 4, 10, 10), 45, 90);
        arc(p, kAccessPoint, 1.6, QRectF(3, 0, 18, 18), 45, 90);
    });
}

QPixmap adHoc()
{
    return canvas(24, 24, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAdHoc);
        p.drawRoundedRect(QRectF(1.5, 12, 7, 8), 1, 1);
        p.drawRoundedRect(QRectF(15.5, 12, 7, 8), 1, 1);
        QPen dashed(kAdHoc, 1.6, Qt::DashLine);
        p.setPen(dashed);
        p.drawLine(QPointF(9.5, 16), QPointF(14.5, 16));
        arc(p, kAdHoc, 1.4, QRectF(2, 6, 6, 6), 30, 120);
        arc(p, kAdHoc, 1.4, QRectF(16, 6, 6, 6), 30, 120);
    });
}

// Four bars of rising height, the first `level` of them lit.
QPixmap signal(int level)
{
    return canvas(32, 20, [level](QPainter &p) {
        p.setPen(Qt::NoPen);
        for (int bar = 1; bar <= 4; ++bar) {
            p.setBrush(bar <= level ? kSignalOn : kSignalOff);
            const qreal height = bar * 4;
            p.drawRoundedRect(QRectF((bar - 1) * 8 + 1, 19 - height, 6, height), 1, 1);
        }
    });
}

}   // namespace

QPixmap picture(const QString &name)
{
    if (name == QLatin1String("accesspoint.gif"))
        return accessPoint();
    if (name == QLatin1String("adhoc.gif"))
        return adHoc();
    static const QString signalNames[] = {
        QStringLiteral("wavepower01.gif"), QStringLiteral("wavepower02.gif"),
        QStringLiteral("wavepower03.gif"), QStringLiteral("wavepower04.gif")};
    for (int level = 1; level <= 4; ++level)
        if (name == signalNames[level - 1])
            return signal(level);
    return {};
}

}   // namespace ZAVIPictures
