#include "view/scene.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "edit/path_examine.h"
#include "geometry/clip.h"
#include "geometry/rounding.h"
#include "view/arc_path.h"

namespace zarn::view {

Colour BackgroundColour(int background) {
    switch (background) {
        case 2:
            return BackgroundGray;
        case 3:
            return BackgroundBlack;
        default:
            return BackgroundWhite;
    }
}

Colour HighlightColour(int background) {
    return background == 3 ? 0xFFFFFF : 0x000000;
}

std::optional<Colour> DirectionMarkColour(uint8_t selected) {
    if (selected == zarn::GreenMark)
        return GreenMark;
    if (selected == zarn::RedMark)
        return RedMark;
    return std::nullopt;
}

namespace {

// Lines reaching this far outside the view are cut down before they are handed on, so that no
// drawing surface ever sees coordinates it cannot handle. Closer lines are left whole.
constexpr int Margin = 8;
constexpr int FarLimit = 1 << 20;
constexpr std::size_t BatchLimit = 16384;

class Viewport {
  public:
    Viewport(int width, int height)
        : minX_(-Margin), minY_(-Margin), maxX_(width + Margin), maxY_(height + Margin) {}

    bool Contains(ScreenPoint p, int reach) const {
        return p.x >= minX_ - reach && p.x <= maxX_ + reach && p.y >= minY_ - reach && p.y <= maxY_ + reach;
    }

    // False when the line lies wholly outside; otherwise the line, cut down when it reaches far out.
    bool Clip(ScreenLine& l) const {
        if ((l.x1 < minX_ && l.x2 < minX_) || (l.x1 > maxX_ && l.x2 > maxX_) ||
            (l.y1 < minY_ && l.y2 < minY_) || (l.y1 > maxY_ && l.y2 > maxY_))
            return false;
        if (std::abs(l.x1) < FarLimit && std::abs(l.x2) < FarLimit && std::abs(l.y1) < FarLimit &&
            std::abs(l.y2) < FarLimit)
            return true;
        const double x1 = l.x1, y1 = l.y1, dx = static_cast<double>(l.x2) - l.x1,
                     dy = static_cast<double>(l.y2) - l.y1;
        double t0 = 0.0, t1 = 1.0;
        if (!ClipSegment(x1, y1, l.x2, l.y2, {double(minX_), double(minY_), double(maxX_), double(maxY_)}, t0, t1))
            return false;
        l = {static_cast<int>(std::lround(x1 + t0 * dx)), static_cast<int>(std::lround(y1 + t0 * dy)),
             static_cast<int>(std::lround(x1 + t1 * dx)), static_cast<int>(std::lround(y1 + t1 * dy))};
        return true;
    }

    ScreenPoint Clamp(ScreenPoint p) const {
        return {std::clamp(p.x, minX_ - FarLimit, maxX_ + FarLimit),
                std::clamp(p.y, minY_ - FarLimit, maxY_ + FarLimit)};
    }

  private:
    int minX_, minY_, maxX_, maxY_;
};

// How thickly the dotted lines of one colour already lie, in squares of 32 by 32 pixels. Where every
// square a dotted line passes through holds more than ThickDots dots a pixel on average, every pixel
// there is set already as far as the eye can tell (one is missed about once in 160 000: a few specks
// in a screen full of dots, where every dot costs as much to draw before the count is reached), and the
// line adds nothing to be seen: a million rapids crossing the table at Zoom All lay hundreds of dots on
// each pixel. Lines are left out only there; everywhere else every line is drawn. The count starts
// afresh with every change of colour, since a line of another colour may have covered some pixels.
class DotDensity {
    static constexpr int64_t LongestCountedLength = 1 << 14;

  public:
    DotDensity(int width, int height)
        : width_(static_cast<uint64_t>(std::max(width, 0))), height_(static_cast<uint64_t>(std::max(height, 0))),
          columns_((width_ >> Shift) + 1), squares_(columns_ * ((height_ >> Shift) + 1), 0) {}

    // Forgets every line counted so far (the colour changed).
    void Reset() { ++generation_; }

    // True when the line from a to b (a dotted one, a dot every third pixel) runs only through squares
    // thick with dots already; otherwise its dots are counted and the result is false.
    bool Thick(ScreenPoint a, ScreenPoint b) {
        const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
        const int64_t length = std::max(std::abs(dx), std::abs(dy));
        // Short lines cost little to draw; very long ones are not worth the count.
        if (length < ShortestCounted || length > LongestCounted)
            return false;
        // A point every square's width along the line, both ends included, in 16.16 fixed point.
        const int n = static_cast<int>(length >> Shift) + 1;
        const double perStep = PerStep()[static_cast<std::size_t>(n)];
        const auto stepX = static_cast<int64_t>(static_cast<double>(dx) * perStep),
                   stepY = static_cast<int64_t>(static_cast<double>(dy) * perStep);
        const int64_t startX = (static_cast<int64_t>(a.x) << 16) + 0x8000,
                      startY = (static_cast<int64_t>(a.y) << 16) + 0x8000;
        // A square counts as thick when its count belongs to this colour and has reached Full: both
        // in one comparison, the generation in the high half.
        const uint64_t thick = static_cast<uint64_t>(generation_) << 32 | Full;
        const uint64_t fresh = static_cast<uint64_t>(generation_) << 32;
        // Every point lies on the view when both ends do; otherwise each is tested (off the view there
        // is nothing to be seen).
        // Points first to last only (the others lie off the view).
        const auto walk = [&](auto onView, int first, int last) {
            int64_t x = startX + first * stepX, y = startY + first * stepY;
            int i = first;
            for (; i <= last; ++i, x += stepX, y += stepY) {
                if (!onView(static_cast<uint64_t>(x >> 16), static_cast<uint64_t>(y >> 16)))
                    continue;
                if (squares_[Square(x, y)] < thick)
                    break;
            }
            if (i > last)
                return true;
            const uint64_t dots = static_cast<uint64_t>((length / 3 + 1) / (n + 1) + 1);
            x = startX + first * stepX;
            y = startY + first * stepY;
            for (i = first; i <= last; ++i, x += stepX, y += stepY) {
                if (!onView(static_cast<uint64_t>(x >> 16), static_cast<uint64_t>(y >> 16)))
                    continue;
                uint64_t& q = squares_[Square(x, y)];
                q = (q < fresh ? fresh : q) + dots;
            }
            return false;
        };
        const auto on = [this](uint64_t x, uint64_t y) { return x < width_ && y < height_; };
        if (on(static_cast<uint64_t>(a.x), static_cast<uint64_t>(a.y)) &&
            on(static_cast<uint64_t>(b.x), static_cast<uint64_t>(b.y)))
            return walk([](uint64_t, uint64_t) { return true; }, 0, n);
        // A line reaching off the view: only its points from where it comes onto the view to where it
        // leaves are looked at (a point more each side, for the rounding; each is still tested).
        double first = 0.0, last = n;
        const auto within = [&](int64_t start, int64_t step, uint64_t size) {
            const double low = -static_cast<double>(start),
                         high = static_cast<double>(size << 16) - 1.0 - static_cast<double>(start);
            if (step == 0) {
                if (low > 0.0 || high < 0.0)
                    last = -1.0;
                return;
            }
            const double s = static_cast<double>(step);
            first = std::max(first, std::ceil((step > 0 ? low : high) / s) - 1.0);
            last = std::min(last, std::floor((step > 0 ? high : low) / s) + 1.0);
        };
        within(startX, stepX, width_);
        within(startY, stepY, height_);
        if (first > last)
            return true;  // no point of it on the view: nothing of it to be seen
        return walk(on, static_cast<int>(first), static_cast<int>(last));
    }

  private:
    static constexpr int Shift = 5, Tile = 1 << Shift;

    // The square holding the point (x, y) on the view, given in 16.16 fixed point.
    std::size_t Square(int64_t x, int64_t y) const {
        return static_cast<std::size_t>((y >> (16 + Shift)) * static_cast<int64_t>(columns_) + (x >> (16 + Shift)));
    }

    // 65536 / n for every count of steps a counted line can take (a division costs more than the
    // walk along a short line).
    static const std::array<double, (LongestCountedLength >> Shift) + 2>& PerStep() {
        static const auto table = [] {
            std::array<double, (LongestCountedLength >> Shift) + 2> t{};
            for (std::size_t n = 1; n < t.size(); ++n) t[n] = 65536.0 / static_cast<double>(n);
            return t;
        }();
        return table;
    }
    static constexpr uint64_t ThickDots = 12;
    static constexpr uint64_t Full = ThickDots * Tile * Tile;
    static constexpr int64_t ShortestCounted = Tile, LongestCounted = LongestCountedLength;
    uint64_t width_, height_, columns_;
    uint32_t generation_ = 1;
    std::vector<uint64_t> squares_;  // generation << 32 | dots
};

// Collects the primitives of one colour and hands them on when the colour changes. Within one colour the
// order of lines and marks does not change the picture (every one of them only sets pixels to that
// colour), so solid lines, dotted lines and marks can each go out as one call.
class Batcher {
  public:
    Batcher(SceneCanvas& canvas, const Viewport& viewport, int width, int height)
        : canvas_(canvas), viewport_(viewport), density_(width, height) {}
    ~Batcher() = default;

    void SetColour(Colour colour) {
        if (colour == colour_)
            return;
        Flush();
        colour_ = colour;
        density_.Reset();
    }

    void Line(ScreenPoint a, ScreenPoint b, bool dotted) {
        ScreenPoint& lastEnd = dotted ? lastDottedEnd_ : lastSolidEnd_;
        // A point already drawn by the previous line adds nothing.
        if (a == b && a == lastEnd)
            return;
        // A line between neighbouring pixels is just those two pixels when solid, and only the first
        // when dotted (the dots start there and come every third pixel).
        if (static_cast<unsigned>(a.x - b.x + 1) <= 2u && static_cast<unsigned>(a.y - b.y + 1) <= 2u) {
            if (viewport_.Contains(b, 1)) {
                if (a != lastEnd)
                    pixels_.push_back(a);
                if (b != a && !dotted)
                    pixels_.push_back(b);
                if (pixels_.size() >= BatchLimit)
                    Flush();
            }
            lastEnd = dotted ? a : b;
            return;
        }
        LongLine(a, b, dotted, lastEnd);
    }

    void Mark(ScreenPoint p, int radius) {
        if (!viewport_.Contains(p, radius + 1))
            return;
        std::vector<ScreenPoint>& list = radius == 3 ? marks3_ : marks4_;
        if (!list.empty() && list.back() == p)
            return;
        list.push_back(p);
        if (list.size() >= BatchLimit)
            Flush();
    }

    [[gnu::noinline]] void LongLine(ScreenPoint a, ScreenPoint b, bool dotted, ScreenPoint& lastEnd) {
        ScreenLine line{a.x, a.y, b.x, b.y};
        if (!viewport_.Clip(line))
            return;
        if (dotted && density_.Thick({line.x1, line.y1}, {line.x2, line.y2}))
            return;
        std::vector<ScreenLine>& list = dotted ? dotted_ : solid_;
        list.push_back(line);
        // Whether a dotted line's end gets a dot depends on its length.
        lastEnd = dotted ? ScreenPoint{INT_MIN, INT_MIN} : b;
        if (list.size() >= BatchLimit)
            Flush();
    }

    void Flush() {
        if (!solid_.empty())
            canvas_.Lines(colour_, PenStyle::Solid, solid_.data(), solid_.size());
        if (!dotted_.empty())
            canvas_.Lines(colour_, PenStyle::Dot, dotted_.data(), dotted_.size());
        if (!pixels_.empty())
            canvas_.Pixels(colour_, pixels_.data(), pixels_.size());
        if (!marks3_.empty())
            canvas_.Marks(colour_, 3, marks3_.data(), marks3_.size());
        if (!marks4_.empty())
            canvas_.Marks(colour_, 4, marks4_.data(), marks4_.size());
        solid_.clear();
        dotted_.clear();
        pixels_.clear();
        marks3_.clear();
        marks4_.clear();
        lastSolidEnd_ = lastDottedEnd_ = {INT_MIN, INT_MIN};
    }

  private:
    SceneCanvas& canvas_;
    const Viewport& viewport_;
    DotDensity density_;
    Colour colour_ = 0x000002;
    std::vector<ScreenLine> solid_, dotted_;
    std::vector<ScreenPoint> pixels_, marks3_, marks4_;
    ScreenPoint lastSolidEnd_{INT_MIN, INT_MIN}, lastDottedEnd_{INT_MIN, INT_MIN};
};

void DrawLine(SceneCanvas& canvas, const Viewport& viewport, const ViewState& v, Colour colour,
              PenStyle style, double x1, double y1, double x2, double y2) {
    const ScreenPoint a = WorldToScreen(v, x1, y1), b = WorldToScreen(v, x2, y2);
    ScreenLine line{a.x, a.y, b.x, b.y};
    if (viewport.Clip(line))
        canvas.Lines(colour, style, &line, 1);
}

void PaintTableOrOrigin(const Workspace& ws, const ViewState& v, const SceneOptions& options,
                        SceneCanvas& canvas, const Viewport& viewport) {
    if (options.showTableBlank) {
        const double X = ws.settings.TableX * ws.UnitScale, Y = ws.settings.TableY * ws.UnitScale;
        const double edges[6][4] = {{0, 0, X, 0}, {X, 0, X, Y},         {X, Y, 0, Y},
                                    {0, Y, 0, 0}, {2 * X, 0, 2 * X, Y}, {3 * X, 0, 3 * X, Y}};
        for (const auto& e : edges)
            DrawLine(canvas, viewport, v, TableLineColour, PenStyle::Solid, e[0], e[1], e[2], e[3]);
        // An axis-parallel rectangle keeps its visible part when its corners are pulled in.
        const ScreenPoint corners[4] = {
            viewport.Clamp(WorldToScreen(v, 0, 0)), viewport.Clamp(WorldToScreen(v, X, 0)),
            viewport.Clamp(WorldToScreen(v, X, Y)), viewport.Clamp(WorldToScreen(v, 0, Y))};
        canvas.Polygon(TableFillColour, corners, 4);
    } else {
        const double reach = 100.0 * ws.UnitScale;
        DrawLine(canvas, viewport, v, OriginCrossColour, PenStyle::DashDotDot, -reach, 0, reach, 0);
        DrawLine(canvas, viewport, v, OriginCrossColour, PenStyle::DashDotDot, 0, -reach, 0, reach);
    }
}

void PaintGrid(const Workspace& ws, const ViewState& v, const SceneOptions& options, SceneCanvas& canvas) {
    if (!options.showGrid || !options.gridFlag)
        return;
    const Colour colour = options.background == 3 ? 0xFFFFFF : 0x000000;
    int step = ws.settings.GridStep;
    if (step < 40 || step > 4000)
        step = 1000;
    if (std::isnan(ws.settings.TableX) || std::isnan(ws.settings.TableY))
        return;
    const double X = UserToStored(ws.settings.TableX, ws.UnitScale);
    const double Y = UserToStored(ws.settings.TableY, ws.UnitScale);
    if (X < 0.0 || Y < 0.0)
        return;

    // Only the grid points that can show: the index ranges inside the table and inside the view.
    const double pxX = v.ScaleX / v.DivX, pxY = v.ScaleY / v.DivY;  // pixels per stored unit
    const double viewMinX = -2.0 / pxX - v.PanX, viewMaxX = (v.ViewWidth + 2.0) / pxX - v.PanX;
    const double viewMinY = (v.ViewHeight - v.StatusHeight - v.ViewHeight - 2.0) / pxY - v.PanY;
    const double viewMaxY = (v.ViewHeight - v.StatusHeight + 2.0) / pxY - v.PanY;
    const double iFirst = std::max(0.0, std::ceil(viewMinX / step)),
                 iLast = std::min(std::floor(X / step), std::floor(viewMaxX / step));
    const double jFirst = std::max(0.0, std::ceil(viewMinY / step)),
                 jLast = std::min(std::floor(Y / step), std::floor(viewMaxY / step));
    if (iFirst > iLast || jFirst > jLast)
        return;

    // Screen columns of the dashes of one row; when they stand 3 pixels apart or closer the dashes touch
    // and a row is one line.
    std::vector<int> columns;
    const bool solidRows = step * pxX <= 3.0;
    if (!solidRows)
        for (double i = iFirst; i <= iLast; ++i) columns.push_back(WorldToScreen(v, i * step, 0).x);
    const int rowFrom = WorldToScreen(v, iFirst * step, 0).x - 1,
              rowTo = WorldToScreen(v, iLast * step, 0).x + 1;

    std::vector<int> rows;
    if (step * pxY < 1.0) {
        // Rows closer than a pixel cover every pixel row between the outermost ones.
        const int top = WorldToScreen(v, 0, jLast * step).y, bottom = WorldToScreen(v, 0, jFirst * step).y;
        for (int sy = std::max(top, -1); sy <= std::min(bottom, v.ViewHeight + 1); ++sy) rows.push_back(sy);
    } else {
        for (double j = jFirst; j <= jLast; ++j) rows.push_back(WorldToScreen(v, 0, j * step).y);
    }

    std::vector<ScreenLine> dashes;
    auto flush = [&] {
        if (!dashes.empty())
            canvas.Lines(colour, PenStyle::Solid, dashes.data(), dashes.size());
        dashes.clear();
    };
    for (int sy : rows) {
        if (solidRows) {
            dashes.push_back({rowFrom, sy, rowTo, sy});
        } else {
            for (int sx : columns) dashes.push_back({sx - 1, sy, sx + 1, sy});
        }
        if (dashes.size() >= BatchLimit)
            flush();
    }
    flush();
}

class RecordPainter {
  public:
    RecordPainter(const Workspace& ws, const ViewState& v, const SceneOptions& options, Batcher& batch,
                  SceneResult& result)
        : ws_(ws),
          v_(v),
          options_(options),
          batch_(batch),
          result_(result),
          highlight_(HighlightColour(options.background)),
          pixelsPerUnit_(std::max(v.ScaleX / v.DivX, v.ScaleY / v.DivY)),
          viewport_(v.ViewWidth, v.ViewHeight) {}

    void PaintAll() {
        pen_ = WorldToScreen(v_, 0, 0);
        for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
            const LayerRecord& info = ws_.layers[layer];
            if (info.status == LayerStatus::Off)
                continue;
            layerColour_ = info.colour;
            layerDepth_ = ws_.UnitScale == 10000.0 ? info.depth / 10 : info.depth;
            PaintLayer(layer);
        }
        PaintArrows();
        batch_.Flush();
        result_.lastSweep = LastSweep();
    }

  private:
    Colour SelectionColour(const EntityRecord& r) const {
        if (!options_.highlightSelection)
            return layerColour_;
        if (const std::optional<Colour> marked = DirectionMarkColour(r.selected))
            return *marked;
        return (r.selected & Selected) ? highlight_ : layerColour_;
    }

    static bool DirectionMarked(const EntityRecord& r) { return DirectionMarkColour(r.selected).has_value(); }

    // Arrows along the contours that Show Directions marked. They have a fixed size on screen and stand
    // a fixed screen distance apart, so they read the same at every zoom; a contour too short on screen
    // for the first one gets one on its longest line. They are painted over everything else.
    static constexpr double FirstArrow = 24.0, ArrowSpacing = 160.0, ArrowLength = 9.0;

    void TrackArrow(ScreenPoint a, ScreenPoint b, Colour colour) {
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        if (length <= 0.0)
            return;
        if (length > arrow_.longest) {
            arrow_.longest = length;
            arrow_.from = a;
            arrow_.to = b;
            arrow_.colour = colour;
        }
        while (arrow_.next <= arrow_.run + length) {
            const double t = (arrow_.next - arrow_.run) / length;
            AddArrow(a.x + t * dx, a.y + t * dy, dx / length, dy / length, colour);
            arrow_.next += ArrowSpacing;
        }
        arrow_.run += length;
    }

    void FinishArrows() {
        if (!arrow_.placed && arrow_.longest >= 2.0) {
            const double dx = arrow_.to.x - arrow_.from.x, dy = arrow_.to.y - arrow_.from.y;
            AddArrow(arrow_.from.x + dx / 2, arrow_.from.y + dy / 2, dx / arrow_.longest, dy / arrow_.longest,
                     arrow_.colour);
        }
        arrow_ = {};
    }

    void AddArrow(double tipX, double tipY, double ux, double uy, Colour colour) {
        arrow_.placed = true;
        const ScreenPoint tip{static_cast<int>(std::lround(tipX)), static_cast<int>(std::lround(tipY))};
        if (!viewport_.Contains(tip, static_cast<int>(ArrowLength) + 1))
            return;
        constexpr double Cos = 0.9063077870366499, Sin = 0.42261826174069944;  // 25 degrees
        for (const double side : {1.0, -1.0}) {
            const double wx = ux * Cos - side * uy * Sin, wy = uy * Cos + side * ux * Sin;
            arrows_.push_back({colour, {tip.x, tip.y, static_cast<int>(std::lround(tipX - ArrowLength * wx)),
                                        static_cast<int>(std::lround(tipY - ArrowLength * wy))}});
        }
    }

    void PaintArrows() {
        std::stable_sort(arrows_.begin(), arrows_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [colour, line] : arrows_) {
            batch_.SetColour(colour);
            batch_.Line({line.x1, line.y1}, {line.x2, line.y2}, false);
        }
    }

    void PaintLayer(int layer) {
        PaintRecords(layer);
        FinishArrows();
    }

    void PaintRecords(int layer) {
        const DrawingStore& store = ws_.store;
        bool inRapid = true;
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            // The next node is fetched from memory while this one is drawn.
            __builtin_prefetch(r->next);
            ++result_.records;
            const uint8_t kind = r->kind;
            if (kind < RecordKind::Rapid)
                result_.objectFound = true;
            if (kind == RecordKind::Drill || kind == RecordKind::PointMark) {
                batch_.SetColour(SelectionColour(*r));
                pen_ = WorldToScreen(v_, r->x, r->y);
                batch_.Mark(pen_, kind == RecordKind::Drill ? 4 : 3);
                continue;
            }
            if (kind == RecordKind::ArcCenter) {
                inRapid = false;
                const EntityRecord* end = r->next;
                if (store.IsNil(end) || !IsArcEndKind(end->kind)) {
                    result_.arcEndpointError = true;
                    continue;
                }
                ++result_.records;
                batch_.SetColour(SelectionColour(*r));
                arrowColour_ = options_.highlightSelection && DirectionMarked(*r) ? SelectionColour(*r) : NoArrow;
                PaintArc({static_cast<double>(r->x), static_cast<double>(r->y)}, lastWorld_,
                         {static_cast<double>(end->x), static_cast<double>(end->y)}, r->z < 0);
                arrowColour_ = NoArrow;
                lastWorld_ = {static_cast<double>(end->x), static_cast<double>(end->y)};
                prevX_ = end->x;
                prevY_ = end->y;
                prevZ_ = end->z;
                r = end;
                continue;
            }
            if (kind >= 20)
                continue;
            lastWorld_ = {static_cast<double>(r->x), static_cast<double>(r->y)};
            if (kind == RecordKind::Rapid) {
                inRapid = true;
                FinishArrows();
            } else if (kind < 17)
                inRapid = false;
            const ScreenPoint to = WorldToScreen(v_, r->x, r->y);
            if (options_.vectorLengthView) {
                const int64_t ez = r->z == ZByLayer ? layerDepth_ : r->z;
                const int64_t length =
                    std::max({std::abs(static_cast<int64_t>(r->x) - prevX_),
                              std::abs(static_cast<int64_t>(r->y) - prevY_), std::abs(ez - prevZ_)});
                Colour c = VectorLengthGrey;
                if (length < 20)
                    c = 0x008000;
                if (length < 15)
                    c = 0xFF0000;
                if (length < 10)
                    c = 0x00FFFF;
                if (length < 6)
                    c = 0x0000FF;
                batch_.SetColour(c);
                batch_.Line(pen_, to, false);
            } else if (kind == RecordKind::VectorGrey || kind == RecordKind::VectorGrey2) {
                const Colour g = static_cast<Colour>(r->z & 0xFF);
                batch_.SetColour((255 - g) * 0x010101);
                batch_.Line(pen_, to, false);
            } else if (!inRapid) {
                batch_.SetColour(SelectionColour(*r));
                batch_.Line(pen_, to, false);
                if (options_.highlightSelection && DirectionMarked(*r))
                    TrackArrow(pen_, to, SelectionColour(*r));
            } else if (options_.showRapidLines) {
                batch_.SetColour(SelectionColour(*r));
                batch_.Line(pen_, to, true);
            }
            pen_ = to;
            prevX_ = r->x;
            prevY_ = r->y;
            prevZ_ = r->z;
        }
    }

    // The arc as a polyline of points 0.02 radians apart. Where those points stand closer than a pixel on
    // screen every k-th of them is used, which leaves the pixels drawn the same; an arc whose whole
    // circle fits inside a pixel is the line from its start to its end.
    void PaintArc(WorldPoint centre, WorldPoint from, WorldPoint to, bool clockwise) {
        from = {std::nearbyint(from.x), std::nearbyint(from.y)};
        lastArc_ = {centre, from, to, clockwise};
        haveArc_ = true;
        const double radius = std::hypot(from.x - centre.x, from.y - centre.y);
        // The end lies on the circle through the start, in the direction of the end record.
        const double tx = to.x - centre.x, ty = to.y - centre.y, toLength = std::hypot(tx, ty);
        const WorldPoint endWorld =
            toLength > 0.0 ? WorldPoint{centre.x + tx * radius / toLength, centre.y + ty * radius / toLength}
                           : WorldPoint{centre.x, centre.y + radius};
        const ScreenPoint end = WorldToScreen(v_, endWorld.x, endWorld.y);
        const double radiusPx = radius * pixelsPerUnit_;
        const ScreenPoint c = WorldToScreen(v_, centre.x, centre.y);
        const double reach = radiusPx + 2.0;
        if (c.x + reach < -Margin || c.x - reach > v_.ViewWidth + Margin || c.y + reach < -Margin ||
            c.y - reach > v_.ViewHeight + Margin) {
            pen_ = end;
            return;
        }
        const ScreenPoint start = WorldToScreen(v_, from.x, from.y);
        if (radiusPx < 0.5) {
            batch_.Line(start, start, false);
            batch_.Line(start, end, false);
            pen_ = end;
            return;
        }
        const ArcSweep s = DrawnArc(centre, from, to, clockwise);
        ScreenPoint pen = start;
        constexpr double Step = 0.02;
        const double chord = radiusPx * Step;
        const int k = chord >= 1.0 ? 1 : static_cast<int>(std::floor(1.0 / chord));
        const double delta = Step * k;
        const double cd = std::cos(delta), sd = clockwise ? std::sin(delta) : -std::sin(delta);
        double sinA = (from.x - centre.x) / radius, cosA = (from.y - centre.y) / radius;
        for (int64_t i = 0;; i += k) {
            const double a =
                clockwise ? s.start + static_cast<double>(i) * Step : s.start - static_cast<double>(i) * Step;
            if (clockwise ? !(a <= s.end) : !(a >= s.end))
                break;
            const ScreenPoint p = WorldToScreen(v_, centre.x + s.radius * sinA, centre.y + s.radius * cosA);
            batch_.Line(pen, p, false);
            if (arrowColour_ != NoArrow)
                TrackArrow(pen, p, arrowColour_);
            pen = p;
            const double ns = sinA * cd + cosA * sd;
            cosA = cosA * cd - sinA * sd;
            sinA = ns;
        }
        batch_.Line(pen, end, false);
        if (arrowColour_ != NoArrow)
            TrackArrow(pen, end, arrowColour_);
        pen_ = end;
    }

  public:
    double LastSweep() const {
        if (!haveArc_)
            return 0.0;
        return DrawnArc(lastArc_.centre, lastArc_.from, lastArc_.to, lastArc_.clockwise).Sweep();
    }

  private:
    struct ArcData {
        WorldPoint centre, from, to;
        bool clockwise = false;
    };
    ArcData lastArc_;
    bool haveArc_ = false;

    static constexpr Colour NoArrow = 0xFFFFFFFFu;
    struct ArrowTrack {
        double run = 0.0, next = FirstArrow, longest = 0.0;
        bool placed = false;
        ScreenPoint from, to;
        Colour colour = 0;
    };
    ArrowTrack arrow_;
    Colour arrowColour_ = NoArrow;
    std::vector<std::pair<Colour, ScreenLine>> arrows_;

    const Workspace& ws_;
    const ViewState& v_;
    const SceneOptions& options_;
    Batcher& batch_;
    SceneResult& result_;
    Colour highlight_;
    double pixelsPerUnit_;
    Viewport viewport_;
    Colour layerColour_ = 0;
    int64_t layerDepth_ = 0;
    ScreenPoint pen_;
    WorldPoint lastWorld_;
    int64_t prevX_ = 0, prevY_ = 0, prevZ_ = 0;
};

}  // namespace

SceneResult PaintScene(const Workspace& ws, const ViewState& view, const SceneOptions& options,
                       SceneCanvas& canvas) {
    SceneResult result;
    const Viewport viewport(view.ViewWidth, view.ViewHeight);
    canvas.Fill(BackgroundColour(options.background));
    PaintTableOrOrigin(ws, view, options, canvas, viewport);
    PaintGrid(ws, view, options, canvas);
    if (options.drawRecords) {
        Batcher batch(canvas, viewport, view.ViewWidth, view.ViewHeight);
        RecordPainter painter(ws, view, options, batch, result);
        painter.PaintAll();
    }
    return result;
}

void PaintPreviewGrid(const ViewState& view, const WorldBox& box, int background, SceneCanvas& canvas) {
    if (box.maxX < box.minX || box.maxY < box.minY)
        return;
    const Viewport viewport(view.ViewWidth, view.ViewHeight);
    const Colour colour = background == 1 ? BackgroundGray : 0xFFFFFF;
    const double width = box.maxX - box.minX, height = box.maxY - box.minY;
    const double cellX = width < 100.0 ? 50.0 : width / 20.0;
    const double cellY = height < 100.0 ? 50.0 : height / 20.0;
    std::vector<ScreenLine> lines;
    for (int i = 0; i <= 20; ++i) {
        const double x = box.minX + i * cellX, y = box.minY + i * cellY;
        const ScreenPoint v1 = WorldToScreen(view, x, box.minY),
                          v2 = WorldToScreen(view, x, box.minY + 20 * cellY);
        const ScreenPoint h1 = WorldToScreen(view, box.minX, y),
                          h2 = WorldToScreen(view, box.minX + 20 * cellX, y);
        ScreenLine a{v1.x, v1.y, v2.x, v2.y}, b{h1.x, h1.y, h2.x, h2.y};
        if (viewport.Clip(a))
            lines.push_back(a);
        if (viewport.Clip(b))
            lines.push_back(b);
    }
    if (!lines.empty())
        canvas.Lines(colour, PenStyle::Solid, lines.data(), lines.size());
}

}  // namespace zarn::view
