/*
 * Draws the two box icons as vectors in logical coordinates on a transparent pixmap that carries
 * the screen's density, with every stroke and shape in proportion to the requested size.
 */
#include "BoxIcons.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace zaviltor {

namespace {

// A transparent square of that size, in device pixels for the screen's density.
QPixmap emptyIcon(int size, qreal devicePixelRatio)
{
    // The product is rounded to whole device pixels: size 32 at density 1.25 gives 40 by 40.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Must precede painting: QPainter then maps 0 to size onto the whole pixmap, so callers never
    // multiply by the density.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are uninitialised.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap errorIcon(int size, qreal devicePixelRatio)
{
    QPixmap pixmap = emptyIcon(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the outline: at size 32 it is 1 wide, so the half-pixel inset keeps it
    // just inside the edge.
    const QRectF disc(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(QPen(QColor(128, 0, 0), size / 32.0));
    painter.setBrush(QColor(220, 20, 20));
    painter.drawEllipse(disc);
    painter.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = size * 0.3;
    painter.drawLine(QPointF(inset, inset), QPointF(size - inset, size - inset));
    painter.drawLine(QPointF(size - inset, inset), QPointF(inset, size - inset));
    return pixmap;
}

QPixmap warningIcon(int size, qreal devicePixelRatio)
{
    QPixmap pixmap = emptyIcon(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QPointF corners[] = {{s / 2, s * 0.06}, {s * 0.97, s * 0.92}, {s * 0.03, s * 0.92}};
    painter.setPen(QPen(QColor(120, 80, 0), s / 32.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(250, 190, 20));
    painter.drawPolygon(corners, 3);
    painter.setPen(QPen(Qt::black, s / 9.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s / 2, s * 0.36), QPointF(s / 2, s * 0.62));
    // The round cap makes the point a dot as wide as the pen.
    painter.drawPoint(QPointF(s / 2, s * 0.77));
    return pixmap;
}

} // namespace zaviltor
