/*
 * Renders the table picture into an RGB32 image. view::PaintScene draws through a canvas that
 * takes two paths: solid and dotted lines at ratio 1, single pixels and mark stamps are written
 * straight into the image's bytes, while other lines and polygons go to a QPainter held on the
 * same image. RenderScene builds that canvas, and when a preview box is given it leaves out the
 * records and adds the preview grid. XorFigures draws figure polylines with an exclusive-or raster
 * operation, cutting segments to a margin around the image when a figure reaches far outside it.
 * The canvas remembers the last pen, so repeated requests for the same colour and style do not set
 * it again.
 */
#include "ui/scene_painter.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/clip.h"
#include "ui/cosmetic_line.h"

namespace zarn::ui {

// Only the three colour parts are used, so the QColor is always fully opaque.
QColor ToQColor(view::Colour c) {
    const view::ColourParts p = view::PartsOf(c);
    return QColor(p.red, p.green, p.blue);
}

namespace {

// The pixels of a circled cross, taken once from QPainter itself so that stamping them is the same
// picture as drawing each mark.
std::vector<QPoint> MarkPixels(int radius) {
    // The mark is drawn centred at (16,16) on a white 32 by 32 image, so a radius must stay well
    // under 16 to fit.
    QImage probe(32, 32, QImage::Format_RGB32);
    probe.fill(Qt::white);
    {
        QPainter p(&probe);
        // Width 0 is Qt's cosmetic one-pixel pen, the same kind of pen SetPen gives QPainter
        // lines.
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        const QPoint c(16, 16);
        p.drawLine(c.x() - 3, c.y(), c.x() + 3, c.y());
        p.drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3);
        p.drawEllipse(QPointF(c), radius, radius);
    }
    // Every pixel left non-white becomes an offset from the centre, so the pixel at (17,16) on the
    // horizontal arm is stored as (1,0).
    std::vector<QPoint> pixels;
    for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x)
            if (probe.pixel(x, y) != QColor(Qt::white).rgb())
                pixels.emplace_back(x - 16, y - 16);
    return pixels;
}

// Solid and dotted lines, single pixels and the stamped marks are set straight in the image, which is
// what the painter would do for them, only without its per-line and per-point work; other lines and
// the polygons go through QPainter.
class PainterCanvas : public view::SceneCanvas {
  public:
    // `ratio`: image pixels per unit of the view (2 on a screen scaled to 200 %).
    PainterCanvas(QPainter& painter, uchar* bits, qsizetype bytesPerLine, int width, int height, qreal ratio)
        : p_(painter), bits_(bits), bytesPerLine_(bytesPerLine), width_(width), height_(height), ratio_(ratio) {}

    // Covers the whole paint device in device pixels; with no device the rectangle is empty and
    // nothing is filled.
    void Fill(view::Colour colour) override {
        p_.fillRect(
            QRect(QPoint(0, 0), p_.device() ? QSize(p_.device()->width(), p_.device()->height()) : QSize()),
            ToQColor(colour));
    }

    void Lines(view::Colour colour, view::PenStyle style, const view::ScreenLine* lines,
               std::size_t count) override {
        // lines_ is a buffer reused from call to call, so it is emptied before each batch.
        lines_.clear();
        // The direct path only applies when one view unit is one image pixel; scaled images and
        // the dash-dot-dot style go through QPainter instead.
        if (ratio_ == 1.0 && (style == view::PenStyle::Solid || style == view::PenStyle::Dot)) {
            const bool dotted = style == view::PenStyle::Dot;
            const QRgb rgb = ToQColor(colour).rgb();
            const auto plot = [&](int x, int y) { reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = rgb; };
            for (std::size_t i = 0; i < count; ++i)
                CosmeticLine(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, dotted, width_, height_, plot);
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
            lines_.emplace_back(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
        // An empty batch returns before the pen is touched.
        if (lines_.empty())
            return;
        SetPen(colour, style);
        p_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    }

    void Pixels(view::Colour colour, const view::ScreenPoint* pixels, std::size_t count) override {
        const QRgb rgb = ToQColor(colour).rgb();
        for (std::size_t i = 0; i < count; ++i) Plot(pixels[i].x, pixels[i].y, rgb);
    }

    // The pen and the brush share the colour so the outline matches the fill; the brush is cleared
    // afterwards so later painter calls are not filled.
    void Polygon(view::Colour colour, const view::ScreenPoint* points, std::size_t count) override {
        SetPen(colour, view::PenStyle::Solid);
        QPolygon polygon;
        for (std::size_t i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
        p_.setBrush(ToQColor(colour));
        p_.drawPolygon(polygon);
        p_.setBrush(Qt::NoBrush);
    }

    void Marks(view::Colour colour, int radius, const view::ScreenPoint* centres,
               std::size_t count) override {
        // Radius 3 uses the radius-3 stamp; any other radius uses the radius-4 stamp.
        const std::vector<QPoint>& stamp = radius == 3 ? stamp3_ : stamp4_;
        const QRgb rgb = ToQColor(colour).rgb();
        for (std::size_t i = 0; i < count; ++i)
            for (const QPoint& d : stamp) Plot(centres[i].x + d.x(), centres[i].y + d.y(), rgb);
    }

  private:
    void Plot(int x, int y, QRgb rgb) {
        // At ratio 1, points outside the image are dropped one by one.
        if (ratio_ == 1.0) {
            if (x < 0 || y < 0 || x >= width_ || y >= height_)
                return;
            reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = rgb;
            return;
        }
        // A point of the view covers the picture's pixels from x * ratio up to (x + 1) * ratio.
        const int x0 = static_cast<int>(std::floor(x * ratio_)), y0 = static_cast<int>(std::floor(y * ratio_));
        // With ratio 1.5, x=0 covers pixel 0 only, since the max lifts floor(1.5)=1 to at least
        // x0+1; x=1 covers pixels 1 and 2, from floor(1.5) up to floor(3.0). Blocks therefore
        // alternate between 1 and 2 pixels wide, with no gaps between them.
        const int x1 = std::max(x0 + 1, static_cast<int>(std::floor((x + 1) * ratio_)));
        const int y1 = std::max(y0 + 1, static_cast<int>(std::floor((y + 1) * ratio_)));
        // Both loops are clamped to the image, so a block that lies partly outside is cut off.
        for (int py = std::max(0, y0); py < std::min(y1, height_); ++py)
            for (int px = std::max(0, x0); px < std::min(x1, width_); ++px)
                reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = rgb;
    }

    void SetPen(view::Colour colour, view::PenStyle style) {
        // Skipping an unchanged pen saves rebuilding the QPen for each batch of the same colour
        // and style.
        if (colour == penColour_ && style == penStyle_)
            return;
        penColour_ = colour;
        penStyle_ = style;
        QPen pen(ToQColor(colour), 0);
        pen.setStyle(style == view::PenStyle::Dot          ? Qt::DotLine
                     : style == view::PenStyle::DashDotDot ? Qt::DashDotDotLine
                                                           : Qt::SolidLine);
        p_.setPen(pen);
    }

    QPainter& p_;
    uchar* bits_;
    qsizetype bytesPerLine_;
    int width_, height_;
    qreal ratio_;
    // The last pen given to the painter; each SetPen request is compared with these.
    view::Colour penColour_ = 0xFFFFFFFF;
    view::PenStyle penStyle_ = view::PenStyle::Solid;
    std::vector<QLine> lines_;
    // Built once and shared by every canvas.
    static inline const std::vector<QPoint> stamp3_ = MarkPixels(3);
    static inline const std::vector<QPoint> stamp4_ = MarkPixels(4);
};

}  // namespace

view::SceneResult RenderScene(QImage& image, const Workspace& ws, const view::ViewState& v,
                              const view::SceneOptions& options, const view::WorldBox* preview) {
    // The direct writes treat each pixel as one 32-bit QRgb at bytesPerLine spacing, which only
    // this format guarantees.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    uchar* bits = image.bits();  // before the painter, so that the image is not shared any more
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The device pixel ratio becomes the canvas ratio; only an image at ratio 1.0 takes the direct
    // line path.
    PainterCanvas canvas(painter, bits, image.bytesPerLine(), image.width(), image.height(), image.devicePixelRatio());
    view::SceneOptions o = options;
    if (preview)
        o.drawRecords = false;
    const view::SceneResult result = view::PaintScene(ws, v, o, canvas);
    // The grid is drawn after the scene, so it lies on top, using the background of the options as
    // passed in.
    if (preview)
        view::PaintPreviewGrid(v, *preview, options.background, canvas);
    return result;
}

void XorFigures(QImage& image, const view::ViewState& v, const std::vector<view::Figure>& figures) {
    if (figures.empty())
        return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The box is the image plus 64 pixels on every side; for an 800 by 600 image it runs from
    // (-64,-64) to (864,664).
    const QRectF box(-64, -64, image.width() + 128, image.height() + 128);
    const ClipBox cut{box.left(), box.top(), box.right(), box.bottom()};
    for (const view::Figure& f : figures) {
        painter.setPen(QPen(ToQColor(f.colour), 0));
        QPolygon polyline;
        // near stays true only when every point of the figure falls inside the box; in that case
        // one drawPolyline call draws it all.
        bool near = true;
        for (const view::WorldPoint& w : f.points) {
            const view::ScreenPoint s = view::WorldToScreen(v, w.x, w.y);
            near = near && box.contains(s.x, s.y);
            polyline << QPoint(s.x, s.y);
        }
        if (near) {
            painter.drawPolyline(polyline);
            continue;
        }
        // Reaching far outside: each segment on its own, cut down to the image.
        for (int i = 0; i + 1 < polyline.size(); ++i) {
            QPointF a = polyline[i], b = polyline[i + 1];
            // CutSegment works on a and b in place; when it returns true the segment is drawn
            // between the ends it leaves there.
            if (CutSegment(a.rx(), a.ry(), b.rx(), b.ry(), cut))
                painter.drawLine(a.toPoint(), b.toPoint());
        }
    }
}

}  // namespace zarn::ui
