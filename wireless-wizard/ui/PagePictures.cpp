#include "PagePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSize kSize(360, 170);
const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kBody(0xe4, 0xe8, 0xee);
const QColor kAccent(0x2a, 0x7a, 0xd6);
const QColor kWarn(0xd6, 0x5a, 0x2a);

void setPen(QPainter &p, const QColor &color, qreal width = 2.5)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A laptop on the left, its USB port at `port`.
void drawComputer(QPainter &p, QPointF &port)
{
    setPen(p, kInk);
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(18, 48, 96, 64), 5, 5);
    p.setBrush(QColor(0xbf, 0xd9, 0xf5));
    p.drawRect(QRectF(26, 56, 80, 48));
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(8, 114, 116, 10), 3, 3);
    port = QPointF(124, 119);
}

// A device of the kind the suffix names on the right, its USB port at `port`.
void drawDevice(QPainter &p, const QString &suffix, QPointF &port)
{
    setPen(p, kInk);
    p.setBrush(kBody);
    if (suffix == QLatin1String("LabelPRT")) {
        p.drawRoundedRect(QRectF(250, 80, 70, 50), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(262, 62, 46, 18));   // the label coming out
        port = QPointF(250, 118);
        return;
    }
    if (suffix == QLatin1String("KQL")) {   // a flat-bed scanner
        p.drawRoundedRect(QRectF(220, 96, 120, 34), 5, 5);
        p.drawRoundedRect(QRectF(220, 84, 120, 12), 3, 3);
        port = QPointF(220, 118);
        return;
    }
    p.drawRoundedRect(QRectF(220, 70, 120, 60), 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(240, 112, 80, 8));   // the paper output
    p.setBrush(kBody);
    if (suffix == QLatin1String("InkJet")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(244, 46, 72, 24));   // paper in the rear tray
    } else if (suffix == QLatin1String("TVR")) {
        p.drawRoundedRect(QRectF(218, 58, 124, 12), 3, 3);   // the scanner lid
    } else if (suffix == QLatin1String("PRTSInk")) {
        p.setBrush(QColor(0x9b, 0xd1, 0xe8));
        p.drawRect(QRectF(326, 84, 10, 30));   // the ink tanks at the side
    }
    port = QPointF(220, 118);
}

void drawCable(QPainter &p, QPointF from, QPointF to, bool plugged)
{
    setPen(p, kInk, 3);
    p.setBrush(Qt::NoBrush);
    const QPointF plug = plugged ? to : to - QPointF(34, -18);
    QPainterPath cable(from);
    cable.cubicTo(from + QPointF(40, 30), plug - QPointF(40, -30), plug - QPointF(12, 0));
    p.drawPath(cable);
    p.setBrush(kInk);
    p.drawRect(QRectF(plug.x() - 14, plug.y() - 5, 14, 10));
    if (!plugged) {   // an arrow: pull the plug out
        setPen(p, kWarn, 3);
        const QPointF tip = plug + QPointF(-30, 22);
        p.drawLine(plug + QPointF(-8, 6), tip);
        p.drawLine(tip, tip + QPointF(10, 0));
        p.drawLine(tip, tip + QPointF(0, -10));
    }
}

void drawWaves(QPainter &p, QPointF centre)
{
    setPen(p, kAccent, 3);
    p.setBrush(Qt::NoBrush);
    for (int r = 10; r <= 30; r += 10)
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    p.setBrush(kAccent);
    p.drawEllipse(centre, 3, 3);
}

// A device with its control panel and, for the set-up mode, the wireless sign on the panel; for
// the push button, a finger pressing the panel's button.
void drawPanelDevice(QPainter &p, bool pushButton)
{
    setPen(p, kInk);
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(90, 60, 180, 80), 8, 8);
    p.setBrush(QColor(0x40, 0x48, 0x55));
    p.drawRoundedRect(QRectF(110, 74, 80, 40), 4, 4);
    if (!pushButton) {
        drawWaves(p, QPointF(150, 104));
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(230, 94), 8, 8);
        return;
    }
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(230, 94), 12, 12);
    drawWaves(p, QPointF(230, 44));
    setPen(p, kWarn, 4);
    p.drawLine(QPointF(262, 132), QPointF(240, 106));
    p.drawLine(QPointF(240, 106), QPointF(252, 108));
    p.drawLine(QPointF(240, 106), QPointF(242, 118));
}

}   // namespace

QPixmap pagePicture(const QString &name)
{
    const bool connect = name.startsWith(QLatin1String("USBConnect_"));
    const bool disconnect = name.startsWith(QLatin1String("USBDisconnect_"));
    const bool setupMode = name == QLatin1String("SetupMode");
    const bool pushButton = name == QLatin1String("PushButton");
    if (!connect && !disconnect && !setupMode && !pushButton)
        return {};
    QPixmap picture(kSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (setupMode || pushButton) {
        drawPanelDevice(p, pushButton);
        return picture;
    }
    QPointF computerPort, devicePort;
    drawComputer(p, computerPort);
    drawDevice(p, name.section(QLatin1Char('_'), 1), devicePort);
    drawCable(p, computerPort, devicePort, connect);
    return picture;
}
