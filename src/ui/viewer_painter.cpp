#include "ui/viewer_painter.h"

#include <QLine>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/clip.h"
#include "ui/cosmetic_line.h"
#include "ui/scene_painter.h"
#include "view/viewer_cull.h"

namespace zarn::ui {

namespace {

// Lines of one pen, handed to QPainter in large batches.
class LineBatch {
  public:
    void Add(const QLine& line, QPainter& painter, const QPen& pen) {
        lines_.push_back(line);
        if (lines_.size() >= Limit)
            Flush(painter, pen);
    }
    void Flush(QPainter& painter, const QPen& pen) {
        if (lines_.empty())
            return;
        painter.setPen(pen);
        painter.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        lines_.clear();
    }

  private:
    static constexpr std::size_t Limit = 1 << 16;
    std::vector<QLine> lines_;
};

// Turns projected segments into screen lines: drops what lies wholly outside the picture or inside
// one pixel, cuts what reaches far beyond it (so huge zooms stay exact and within QPainter's range).
class SegmentClipper {
  public:
    explicit SegmentClipper(const QRect& area)
        : left_(area.left() - Margin),
          top_(area.top() - Margin),
          right_(area.right() + Margin),
          bottom_(area.bottom() + Margin) {}

    bool Line(ViewerScreenPoint a, ViewerScreenPoint b, QLine& out) const {
        if (!a.valid || !b.valid)
            return false;
        if (a.x == b.x && a.y == b.y)
            return false;
        switch (PlaceSegment(a.x, a.y, b.x, b.y, left_, top_, right_, bottom_)) {
            case SegmentPlace::Beside:
                return false;
            case SegmentPlace::Within:
                // Projected points are whole pixels already.
                out = QLine(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                            static_cast<int>(b.y));
                return true;
            case SegmentPlace::Crossing:
                break;
        }
        if (!CutSegment(a.x, a.y, b.x, b.y, {left_, top_, right_, bottom_}))
            return false;
        out = QLine(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                    static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)));
        return true;
    }

  private:
    static constexpr double Margin = 4.0;
    double left_, top_, right_, bottom_;
};

QPen CosmeticPen(const QColor& colour, Qt::PenStyle style) {
    QPen pen(colour, 0, style);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

void ViewerColours::SetLayerColours(const LayerTable& table) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        QColor q = ToQColor(table[layer].colour);
        // A white layer on a white picture would vanish.
        if (std::abs(q.lightness() - background.lightness()) < 40)
            q = q.lightness() > 128 ? q.darker(200) : q.lighter(200);
        layers[static_cast<std::size_t>(layer)] = q;
    }
}

namespace {

// Lines straight into the picture, computed as QPainter computes them (CosmeticLine): at a zoom where
// a million records share the screen, the painter's work for each line costs far more than its pixels.
class PixelPlotter {
  public:
    explicit PixelPlotter(QPainter& painter) {
        QPaintDevice* device = painter.device();
        if (!device || device->devType() != QInternal::Image || !painter.transform().isIdentity() ||
            painter.hasClipping() || painter.testRenderHint(QPainter::Antialiasing))
            return;
        auto* image = static_cast<QImage*>(device);
        if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
             image->format() != QImage::Format_ARGB32_Premultiplied) ||
            image->devicePixelRatio() != 1.0)
            return;
        // Pixels written behind QPainter's back: nothing may be pending in its own buffers.
        painter.beginNativePainting();
        painter.endNativePainting();
        bits_ = reinterpret_cast<uint32_t*>(image->bits());
        stride_ = image->bytesPerLine() / 4;
        width_ = image->width();
        height_ = image->height();
    }
    bool Active() const { return bits_ != nullptr; }
    void Plot(const QLine& l, uint32_t colour, bool dotted) const {
        CosmeticLine(l.x1(), l.y1(), l.x2(), l.y2(), dotted, width_, height_,
                     [&](int x, int y) { bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x] = colour; });
    }

  private:
    uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace

void PaintViewerPath(QPainter& painter, const ViewerPath& path, const ViewerCamera& camera,
                     const ViewerColours& colours, std::size_t from, std::size_t to, bool faint) {
    to = std::min(to, path.Size());
    if (from >= to)
        return;
    const ViewerProjector projector(camera, camera.S);
    const SegmentClipper clipper(painter.viewport());
    const PixelPlotter plotter(painter);
    const int32_t* xs = path.x.data();
    const int32_t* ys = path.y.data();
    const int32_t* zs = path.z.data();
    const ViewerPen* pens = path.pen.data();
    const uint8_t* layers = path.layer.data();

    // Batches: faint in one; bright per layer for cuts (solid) and moves above the surface (dotted),
    // and one for the rapids.
    LineBatch faintBatch, rapidBatch;
    std::vector<LineBatch> solid(51), dotted(51);
    std::vector<QPen> solidPen(51), dottedPen(51);
    std::vector<uint32_t> layerRgb(51);
    const QPen faintPen = CosmeticPen(colours.toCome, Qt::SolidLine);
    const QPen rapidPen = CosmeticPen(colours.rapid, Qt::DotLine);
    const uint32_t faintRgb = colours.toCome.rgb(), rapidRgb = colours.rapid.rgb();
    for (std::size_t i = 0; i <= 50; ++i) {
        const QColor c = i == 0 ? colours.noLayer : colours.layers[i];
        solidPen[i] = CosmeticPen(c, Qt::SolidLine);
        dottedPen[i] = CosmeticPen(c, Qt::DotLine);
        layerRgb[i] = c.rgb();
    }

    // Projected a run at a time into whole pixels; the few points far off the screen or behind the
    // eye go through the exact projection and clipping.
    constexpr std::size_t Chunk = ViewerPath::ChunkPoints;
    thread_local std::vector<int32_t> sx, sy;
    sx.resize(Chunk + 1);
    sy.resize(Chunk + 1);
    const QRect area = painter.viewport();
    const int left = area.left() - 4, top = area.top() - 4, right = area.right() + 4,
              bottom = area.bottom() + 4;
    const auto drawLine = [&](std::size_t i, const QLine& line) {
        // Straight into the picture when it can take it, else to the painter in batches of one pen.
        const auto put = [&](LineBatch& batch, const QPen& pen, uint32_t rgb, bool dots) {
            if (plotter.Active())
                plotter.Plot(line, rgb, dots);
            else
                batch.Add(line, painter, pen);
        };
        if (faint) {
            put(faintBatch, faintPen, faintRgb, false);
            return;
        }
        const std::size_t l = layers[i] <= 50 ? layers[i] : 0;
        switch (pens[i]) {
            case ViewerPen::Cut:
                put(solid[l], solidPen[l], layerRgb[l], false);
                break;
            case ViewerPen::CutAbove:
                put(dotted[l], dottedPen[l], layerRgb[l], true);
                break;
            case ViewerPen::Rapid:
                put(rapidBatch, rapidPen, rapidRgb, true);
                break;
            case ViewerPen::Move:
                break;
        }
    };
    const bool bounded = path.HasChunks();
    const ClipBox linesArea{double(left), double(top), double(right), double(bottom)};
    constexpr int32_t Far = ViewerProjector::FarPoint;
    // Runs end on multiples of Chunk, so that each lies within one set of bounds. Point i - 1 of
    // each run sits in slot 0, point i in slot i - base + 1.
    std::size_t base = from == 0 ? 1 : from;
    while (base < to) {
        const std::size_t run = base / Chunk;
        const std::size_t end = std::min(to, (run + 1) * Chunk);
        const std::size_t n = end - base;
        if (bounded && ViewerRunPassesOver(projector, path.chunks[run], linesArea)) {
            base = end;
            continue;
        }
        projector.ProjectMany(xs + base - 1, ys + base - 1, zs + base - 1, n + 1, sx.data(), sy.data());
        for (std::size_t k = 1; k <= n; ++k) {
            const std::size_t i = base + k - 1;
            if (pens[i] == ViewerPen::Move)
                continue;
            const int32_t x0 = sx[k - 1], y0 = sy[k - 1], x1 = sx[k], y1 = sy[k];
            QLine line;
            if (x0 == Far || x1 == Far) {
                if (clipper.Line(projector.Project(xs[i - 1], ys[i - 1], zs[i - 1]),
                                 projector.Project(xs[i], ys[i], zs[i]), line))
                    drawLine(i, line);
                continue;
            }
            if (x0 == x1 && y0 == y1)
                continue;
            switch (PlaceSegment(x0, y0, x1, y1, left, top, right, bottom)) {
                case SegmentPlace::Beside:
                    break;
                case SegmentPlace::Within:
                    drawLine(i, QLine(x0, y0, x1, y1));
                    break;
                case SegmentPlace::Crossing:
                    if (clipper.Line({double(x0), double(y0), true}, {double(x1), double(y1), true}, line))
                        drawLine(i, line);
                    break;
            }
        }
        base = end;
    }
    faintBatch.Flush(painter, faintPen);
    rapidBatch.Flush(painter, rapidPen);
    for (std::size_t l = 0; l <= 50; ++l) {
        dotted[l].Flush(painter, dottedPen[l]);
        solid[l].Flush(painter, solidPen[l]);
    }
}

void PaintViewerGrid(QPainter& painter, const ViewerPath& path, const ViewerCamera& camera,
                     const QColor& colour) {
    const ViewerExtents& e = path.extents;
    const ViewerProjector projector(camera, camera.S);
    const SegmentClipper clipper(painter.viewport());
    double xr = static_cast<double>(e.maxX) - e.minX, yr = static_cast<double>(e.maxY) - e.minY;
    if (xr < 100)
        xr = 1000;
    if (yr < 100)
        yr = 1000;
    const double x1 = e.maxX, y1 = e.maxY, z = -static_cast<double>(e.minZ);
    std::vector<QLine> lines;
    QLine line;
    for (int i = 0; i <= 20; ++i) {
        const double y = y1 - i * yr / 20, x = x1 - i * xr / 20;
        if (clipper.Line(projector.Project(x1 - xr, y, z), projector.Project(x1, y, z), line))
            lines.push_back(line);
        if (clipper.Line(projector.Project(x, y1 - yr, z), projector.Project(x, y1, z), line))
            lines.push_back(line);
    }
    painter.setPen(CosmeticPen(colour, Qt::SolidLine));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void PaintViewerAxes(QPainter& painter, const ViewerCamera& camera) {
    const ViewerProjector projector(camera, 1.0);
    const SegmentClipper clipper(painter.viewport());
    const ViewerScreenPoint o = projector.Project(0, 0, 0);
    struct Axis {
        double x, y, z;
        QColor colour;
    };
    const Axis axes[] = {
        {0, 0, 5000, QColor(0, 0x80, 0)}, {5000, 0, 0, QColor(0, 0, 0xFF)}, {0, 5000, 0, QColor(0xFF, 0, 0)}};
    QLine line;
    for (const Axis& a : axes) {
        if (!clipper.Line(o, projector.Project(a.x, a.y, a.z), line))
            continue;
        painter.setPen(QPen(a.colour, 2));
        painter.drawLine(line);
    }
}

void RenderViewerPicture(QImage& image, const ViewerPath& path, const ViewerCamera& camera,
                         const ViewerColours& colours, std::size_t replayed) {
    image.fill(colours.background);
    QPainter painter(&image);
    PaintViewerGrid(painter, path, camera, colours.grid);
    PaintViewerAxes(painter, camera);
    replayed = std::min(replayed, path.Size());
    if (replayed < path.Size())
        PaintViewerPath(painter, path, camera, colours, replayed, path.Size(), true);
    PaintViewerPath(painter, path, camera, colours, 0, replayed, false);
}

}  // namespace zarn::ui
