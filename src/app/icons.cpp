/*
 * Paints the application icon and the toolbar icons with QPainter instead of loading images. Each
 * painting function draws in small logical units, and Render runs it on a pixmap of one scale.
 * AppIcon and ButtonIcon collect several such pixmaps into one QIcon, so Qt can pick the size it
 * needs. ToolbarIcon chooses the painting function by command number.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "view/commands.h"

namespace lom {

namespace {

// Paints on a canvas of `logical` units at the given scale, so one drawing serves every
// pixel size.
template <typename Paint>
QPixmap Render(QSize logical, double scale, Paint paint) {
    // The product need not be whole: 16 by 15 units at scale 1.5 make 24 by 22.5, rounded to 24 by
    // 23 pixels.
    QPixmap pixmap(qRound(logical.width() * scale), qRound(logical.height() * scale));
    // A new pixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    paint(p);
    return pixmap;
}

// A curve with its control polygon and markers on a sheet of paper.
void PaintAppIcon(QPainter& p) {
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 3, 3);
    const QPointF c0(6, 25), c1(9, 6), c2(23, 27), c3(26, 7);
    p.setPen(QPen(QColor(120, 120, 120), 1.0));
    p.drawPolyline(QPolygonF({c0, c1, c2, c3}));
    QPainterPath curve(c0);
    // The curve uses the same four points as the polyline, so it starts and ends on it and touches
    // its outer legs.
    curve.cubicTo(c1, c2, c3);
    p.setPen(QPen(QColor(0, 0, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    // With the sheet's white brush still set, drawPath would also fill the area between the curve
    // and its chord.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    for (const QPointF& c : {c0, c1, c2, c3}) p.drawEllipse(c, 2.2, 2.2);
}

void PaintPage(QPainter& p) {
    QPainterPath page;
    // Coordinates ending in .5 centre a pen one unit wide on a pixel: at scale 1 the line at 3.5
    // covers 3 to 4 and stays sharp.
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 13.5);
    page.lineTo(3.5, 13.5);
    page.closeSubpath();
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
}

void PaintFolder(QPainter& p) {
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(QColor(230, 200, 90));
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(5.5, 3.5), QPointF(6.5, 4.5),
                             QPointF(12.5, 4.5), QPointF(12.5, 12.5), QPointF(1.5, 12.5)}));
    p.setBrush(QColor(250, 225, 120));
    p.drawPolygon(QPolygonF(
        {QPointF(3.5, 7.5), QPointF(15.0, 7.5), QPointF(12.5, 12.5), QPointF(1.5, 12.5)}));
}

void PaintDisk(QPainter& p) {
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(QColor(40, 60, 150));
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 6, 4));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(3.5, 8.5, 8, 5));
}

void PaintPrinter(QPainter& p) {
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(1.5, 6.5, 13, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 9.5, 7, 4));
    p.setPen(QPen(QColor(0, 160, 0), 1.0));
    p.drawPoint(QPointF(12.5, 8.0));
}

void PaintAbout(QPainter& p) {
    p.setPen(QPen(QColor(0, 0, 140), 1.0));
    p.setBrush(QColor(210, 225, 255));
    p.drawEllipse(QRectF(1.5, 1.0, 12, 12));
    QFont f = p.font();
    // A pixel size scales with the painter like the shapes do; a point size would also depend on
    // the screen's resolution.
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(1.5, 1.0, 12, 12), Qt::AlignCenter, QStringLiteral("?"));
}

template <typename Paint>
QIcon ButtonIcon(Paint paint) {
    QIcon icon;
    // The pixmaps are 16, 24, 32 and 48 pixels wide. With its scale set as device pixel ratio,
    // each still counts as 16 units wide.
    for (double scale : {1.0, 1.5, 2.0, 3.0}) {
        QPixmap pm = Render(QSize(16, 15), scale, paint);
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(Render(QSize(32, 32), size / 32.0, PaintAppIcon));
    return icon;
}

QIcon ToolbarIcon(int command) {
    switch (command) {
        case cmd::kFileNew:
            return ButtonIcon(PaintPage);
        case cmd::kFileOpen:
            return ButtonIcon(PaintFolder);
        case cmd::kFileSave:
            return ButtonIcon(PaintDisk);
        case cmd::kPrint:
            return ButtonIcon(PaintPrinter);
        case cmd::kAppAbout:
            return ButtonIcon(PaintAbout);
        default:
            return {};
    }
}

}  // namespace lom
