/*
 * Produces the 96 × 128 picture of a cutter for a type letter. ToolPicture first looks in the
 * program folder for the bitmap that ToolPictureFileName names. If that file is missing or won't
 * load, PaintToolPicture draws the cutter on a white pixmap through the helpers below. The helpers
 * share one frame of centre line, shank and colours, and they inherit the outline pen that
 * PaintToolPicture sets.
 */
#include "ui/tool_pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "geometry/units.h"

namespace zarn::ui {

namespace {

const QColor Steel(190, 196, 204);
const QColor Shank(150, 156, 166);
const QColor Outline(40, 40, 40);

// All pictures share one frame: the centre line is at x 48 of the 96-pixel width, and the shank is
// 26 pixels wide from y 8 down to y 46, where each body starts.
constexpr double W = ToolPictureWidth;
constexpr double CentreX = W / 2;
constexpr double ShankTop = 8;
constexpr double ShankBottom = 46;
constexpr double ShankHalf = 13;

void DrawShank(QPainter& p, double halfWidth = ShankHalf) {
    p.setBrush(Shank);
    p.drawRect(QRectF(CentreX - halfWidth, ShankTop, 2 * halfWidth, ShankBottom - ShankTop));
}

// Slanted flute lines across a body between two heights.
void DrawFlutes(QPainter& p, double top, double bottom, double halfWidth, double pitch) {
    p.save();
    p.setClipRect(QRectF(CentreX - halfWidth, top, 2 * halfWidth, bottom - top));
    p.setPen(QPen(Outline, 1));
    // Each line runs from y at the right edge down to y + 1.2 × halfWidth at the left edge.
    // Starting 2 × halfWidth above the top and running one pitch past the bottom lets the slanted
    // lines reach into both corners. For the end mill (halfWidth 13, pitch 14, body 46 to 112), y
    // takes 20, 34 … 118, which gives eight lines.
    for (double y = top - 2 * halfWidth; y < bottom + pitch; y += pitch)
        p.drawLine(QPointF(CentreX - halfWidth, y + 2 * halfWidth * 0.6), QPointF(CentreX + halfWidth, y));
    p.restore();
}

void EndMill(QPainter& p) {
    DrawShank(p);
    const QRectF body(CentreX - ShankHalf, ShankBottom, 2 * ShankHalf, 66);
    p.setBrush(Steel);
    p.drawRect(body);
    DrawFlutes(p, body.top(), body.bottom(), ShankHalf, 14);
}

void BallNose(QPainter& p) {
    DrawShank(p);
    QPainterPath body;
    const double bottom = 112;
    body.moveTo(CentreX - ShankHalf, ShankBottom);
    body.lineTo(CentreX + ShankHalf, ShankBottom);
    body.lineTo(CentreX + ShankHalf, bottom - ShankHalf);
    // The arc's box spans y 86 to 112 and is centred at y 99, where the right side stops. Sweeping
    // −180° from 3 o'clock through the bottom ends on the left side, so the round end touches y
    // 112.
    body.arcTo(QRectF(CentreX - ShankHalf, bottom - 2 * ShankHalf, 2 * ShankHalf, 2 * ShankHalf), 0, -180);
    body.closeSubpath();
    p.setBrush(Steel);
    p.drawPath(body);
    p.save();
    p.setClipPath(body);
    DrawFlutes(p, ShankBottom, bottom, ShankHalf, 14);
    p.restore();
}

// flatHalf is half the tip width at y 116. The value 0.5 gives the near point of type V, and 5
// gives the 10-pixel flat of type E.
void Cone(QPainter& p, double flatHalf) {
    DrawShank(p);
    QPolygonF body;
    const double tipY = 116;
    body << QPointF(CentreX - ShankHalf, ShankBottom) << QPointF(CentreX + ShankHalf, ShankBottom)
         << QPointF(CentreX + flatHalf, tipY) << QPointF(CentreX - flatHalf, tipY);
    p.setBrush(Steel);
    p.drawPolygon(body);
    p.setPen(QPen(Outline, 1, Qt::DashLine));
    p.drawLine(QPointF(CentreX, ShankBottom + 4), QPointF(CentreX, tipY - 2));
}

void Drill(QPainter& p) {
    // The shank and body are narrower, 18 pixels wide, and end in a point 5.4 pixels below y 104.
    // The flutes are clipped to the straight part above it.
    const double half = 9;
    DrawShank(p, half);
    QPolygonF body;
    const double bodyBottom = 104;
    body << QPointF(CentreX - half, ShankBottom) << QPointF(CentreX + half, ShankBottom)
         << QPointF(CentreX + half, bodyBottom) << QPointF(CentreX, bodyBottom + half * 0.6)
         << QPointF(CentreX - half, bodyBottom);
    p.setBrush(Steel);
    p.drawPolygon(body);
    DrawFlutes(p, ShankBottom, bodyBottom, half, 10);
}

void Tap(QPainter& p) {
    const double half = 11;
    DrawShank(p, 8);
    // A square drive on top of the shank.
    p.setBrush(Shank.darker(115));
    p.drawRect(QRectF(CentreX - 6, ShankTop - 4, 12, 8));
    QPolygonF body;
    const double top = ShankBottom, bottom = 112;
    body << QPointF(CentreX - half, top) << QPointF(CentreX + half, top);
    // Right-side teeth run from y 50 in steps of 6 while y is below 106; each tooth is a point 3
    // pixels out and a return 3 pixels lower. The chamfered corners and the left-side teeth, from
    // y 103 upward, follow, so the vertices go round the outline exactly once.
    for (double y = top + 4; y < bottom - 6; y += 6) {
        body << QPointF(CentreX + half + 3, y) << QPointF(CentreX + half, y + 3);
    }
    body << QPointF(CentreX + half - 4, bottom) << QPointF(CentreX - half + 4, bottom);
    for (double y = bottom - 9; y > top + 1; y -= 6) {
        body << QPointF(CentreX - half, y + 3) << QPointF(CentreX - half - 3, y);
    }
    p.setBrush(Steel);
    p.drawPolygon(body);
}

void Laser(QPainter& p) {
    // Focusing head and nozzle.
    p.setBrush(Shank);
    p.drawRect(QRectF(CentreX - 18, ShankTop, 36, 38));
    QPolygonF nozzle;
    nozzle << QPointF(CentreX - 18, 46) << QPointF(CentreX + 18, 46) << QPointF(CentreX + 5, 72)
           << QPointF(CentreX - 5, 72);
    p.setBrush(Steel);
    p.drawPolygon(nozzle);
    // The beam down to the work and the spot it burns.
    p.setPen(QPen(QColor(220, 0, 0), 3));
    p.drawLine(QPointF(CentreX, 72), QPointF(CentreX, 112));
    p.setPen(QPen(QColor(255, 120, 0), 2));
    // Eight rays, 45° apart, reach an ellipse 7 pixels across and 5 down around y 114. The line at
    // y 117 stands for the work surface.
    for (int i = 0; i < 8; ++i) {
        const double a = i * Pi / 4;
        p.drawLine(QPointF(CentreX, 114), QPointF(CentreX + 7 * std::cos(a), 114 + 5 * std::sin(a)));
    }
    p.setPen(QPen(Outline, 1));
    p.drawLine(QPointF(8, 117), QPointF(W - 8, 117));
}

}  // namespace

QString ToolPictureFileName(char cutterType) {
    switch (cutterType) {
        case 'F':
            return QStringLiteral("Flatmill.bmp");
        case 'B':
            return QStringLiteral("Ballnose.bmp");
        case 'V':
            return QStringLiteral("conic.bmp");
        case 'E':
            return QStringLiteral("conflat.bmp");
        case 'D':
            return QStringLiteral("drill.bmp");
        case 'T':
            return QStringLiteral("tap.bmp");
        case 'L':
            return QStringLiteral("laser.bmp");
        default:
            return QString();
    }
}

QPixmap PaintToolPicture(char cutterType) {
    QPixmap picture(ToolPictureWidth, ToolPictureHeight);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // An unknown letter matches no case below, so the picture stays blank white.
    p.setPen(QPen(Outline, 1.5));
    switch (cutterType) {
        case 'F':
            EndMill(p);
            break;
        case 'B':
            BallNose(p);
            break;
        case 'V':
            Cone(p, 0.5);
            break;
        case 'E':
            Cone(p, 5);
            break;
        case 'D':
            Drill(p);
            break;
        case 'T':
            Tap(p);
            break;
        case 'L':
            Laser(p);
            break;
        default:
            break;
    }
    return picture;
}

QPixmap ToolPicture(char cutterType, const QString& programDir) {
    const QString name = ToolPictureFileName(cutterType);
    if (!name.isEmpty()) {
        const QString path = QDir(programDir).filePath(name);
        QPixmap fromFile;
        // A missing file and a file that exists but fails to load both fall through to painting. A
        // loaded file is returned at its own size, not scaled to 96 × 128.
        if (QFileInfo::exists(path) && fromFile.load(path))
            return fromFile;
    }
    return PaintToolPicture(cutterType);
}

}  // namespace zarn::ui
