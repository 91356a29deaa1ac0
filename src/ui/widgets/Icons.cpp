/*
 * Paints small pictures with QPainter and hands them back by value. Each picture starts from a
 * fresh transparent square made by Canvas and is then built up in layers, later shapes covering
 * earlier ones. Only the ringing bell is kept in QPixmapCache; the others are painted anew at each
 * call. They need a running GUI application, since QPixmap does.
 */
#include "ui/widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

namespace {

QPixmap Canvas(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so it must be filled before anything is drawn;
    // transparent lets the background show around the shapes.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap PinIcon(bool pinned)
{
    QPixmap pixmap = Canvas(20);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle of the 20-pixel square, the rotation below turns the pin about
    // its centre and keeps it inside the picture.
    p.translate(10, 10);
    if (!pinned)
        p.rotate(45); // a pin lying loose: the window may go behind others
    // needle
    p.setPen(QPen(QColor(90, 90, 90), 1.6));
    p.drawLine(QPointF(0, 2), QPointF(0, 9));
    // head
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(pinned ? QColor(220, 30, 30) : QColor(30, 120, 220));
    p.drawRoundedRect(QRectF(-4, -8, 8, 6), 1.5, 1.5);
    p.drawRect(QRectF(-6, -2.5, 12, 3));
    return pixmap;
}

QPixmap SyncStateMark(bool achieved, int size)
{
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, std::max(1.5, size / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The marks are laid out on a grid of 10 by 10: at size 20 the tick's corner (4, 8) lands on
    // pixel (8, 16).
    p.scale(size / 10.0, size / 10.0);
    if (achieved) {
        p.drawPolyline(QPolygonF({QPointF(1.5, 5.5), QPointF(4, 8), QPointF(8.5, 2)}));
    } else {
        p.drawLine(QPointF(2, 2), QPointF(8, 8));
        p.drawLine(QPointF(8, 2), QPointF(2, 8));
    }
    return pixmap;
}

QPixmap HelpIcon()
{
    QPixmap pixmap = Canvas(20);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 60, 150), 1));
    p.setBrush(QColor(40, 110, 210));
    p.drawEllipse(QRectF(1, 1, 18, 18));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QPixmap ClockLogo(int size)
{
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen runs along the middle of the rim, so the circle stays inside the edge: at size 64, r
    // is 30 and a pen 4 wide reaches 32, the edge itself.
    const qreal r = size / 2.0 - 2;
    p.translate(size / 2.0, size / 2.0);
    p.setPen(QPen(QColor(128, 255, 128), size / 16.0));
    p.setBrush(QColor(0, 64, 0));
    p.drawEllipse(QPointF(0, 0), r, r);
    for (int hour = 0; hour < 12; ++hour) {
        // The angle runs clockwise from twelve; y grows downwards, hence the minus before each
        // cosine. Hour 3 gives 90 degrees, a mark on the right.
        const qreal angle = qDegreesToRadians(hour * 30.0);
        // Marks at 12, 3, 6 and 9 start nearer the centre and so are longer: with r at 30 they
        // measure 6 pixels, the others 3.
        const qreal inner = hour % 3 == 0 ? r * 0.72 : r * 0.82;
        p.drawLine(QPointF(inner * qSin(angle), -inner * qCos(angle)),
                   QPointF(r * 0.92 * qSin(angle), -r * 0.92 * qCos(angle)));
    }
    p.setPen(QPen(Qt::white, size / 14.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(r * 0.35, -r * 0.35)); // hour hand
    p.drawLine(QPointF(0, 0), QPointF(0, -r * 0.7));         // minute hand
    return pixmap;
}

QIcon SafetyAlarmIcon()
{
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // a shield with a person's head and shoulders
    QPainterPath shield;
    shield.moveTo(8, 1);
    shield.lineTo(14, 3);
    // The two curves mirror each other about x = 8; a change to one needs the same change in the
    // other.
    shield.cubicTo(14, 10, 11, 13.5, 8, 15);
    shield.cubicTo(5, 13.5, 2, 10, 2, 3);
    shield.closeSubpath();
    p.setPen(QPen(QColor(48, 48, 48), 1));
    p.setBrush(QColor(240, 182, 44));
    p.drawPath(shield);
    // The outline pen is still set from the shield and would thicken these tiny shapes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(48, 48, 48));
    p.drawEllipse(QRectF(6.2, 4, 3.6, 3.6));
    p.drawRoundedRect(QRectF(4.8, 8.2, 6.4, 3.6), 1.8, 1.8);
    return QIcon(pixmap);
}

QIcon PlainAlarmIcon()
{
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // a bell
    QPainterPath bell;
    bell.moveTo(3, 12);
    bell.cubicTo(4.5, 10, 4, 3, 8, 3);
    bell.cubicTo(12, 3, 11.5, 10, 13, 12);
    bell.closeSubpath();
    p.setPen(QPen(QColor(48, 48, 48), 1));
    p.setBrush(QColor(79, 134, 198));
    p.drawPath(bell);
    p.setBrush(QColor(48, 48, 48));
    p.drawEllipse(QRectF(6.5, 12, 3, 3));
    p.drawEllipse(QRectF(7, 1, 2, 2));
    return QIcon(pixmap);
}

// Any swing but 0 counts as 1, in the key as in the angle, so at most two bells are cached.
QPixmap RingingBellPicture(int swing)
{
    // Drawn once: up to 30 ringing windows open in one go after a day missed.
    const QString key = QStringLiteral("veltrane-bell-%1").arg(swing == 0 ? 0 : 1);
    QPixmap pixmap;
    // The cache may drop a picture at any time; a miss just paints it again.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = Canvas(40);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin is where the bell hangs, so it swings from its top. A positive angle turns
    // clockwise, which takes the clapper to the left.
    p.translate(20, 6);
    p.rotate(swing == 0 ? -18 : 18);
    QPainterPath bell;
    bell.moveTo(-13, 26);
    bell.cubicTo(-9, 20, -10, 3, 0, 3);
    bell.cubicTo(10, 3, 9, 20, 13, 26);
    bell.closeSubpath();
    p.setPen(QPen(QColor(48, 48, 48), 1.5));
    p.setBrush(QColor(240, 182, 44));
    p.drawPath(bell);
    p.setBrush(QColor(215, 57, 43));
    p.drawEllipse(QRectF(-3.5, 25, 7, 7));
    p.drawEllipse(QRectF(-2, 0, 4, 4));
    // Copying a pixmap that is still being painted on makes a deep copy; ending the painter first
    // lets the cache and the caller share one.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
