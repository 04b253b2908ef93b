// HPGL import: pen moves off the common path (polygon, window, pen carried off), pen selection, and
// the plotter's graphics state: scaling, input points, window and paper.

#include "import/hpgl_reader_state.h"

namespace zarn::hpgl_reading {

void HpglReader::OtherMove(double x, double y, uint8_t vectorKind) {
    ImportState& pen = ws_.import;
    if (polygonMode_) {
        if (Spend(1))
            polygon_.push_back({x, y, !pen.PenUp});
        return;
    }
    if (windowOn_) {
        ClippedMove(x, y, vectorKind);
        return;
    }
    if (!pen.PenUp)
        AppendAtPen(RecordKind::Rapid);
    penAway_ = false;
    int32_t ix = RoundCoord(x), iy = RoundCoord(y);
    if (!pen.PenUp) {
        int32_t sx, sy;
        if (ToStoredUnits(pen.PenX, sx) && ToStoredUnits(pen.PenY, sy))
            Widen(sx, sy);
        Widen(ix, iy);
    }
    Append(pen.PenUp ? RecordKind::Rapid : vectorKind, ix, iy, ZByLayer);
}

void HpglReader::ClippedMove(double x, double y, uint8_t vectorKind) {
    ImportState& pen = ws_.import;
    if (pen.PenUp) {
        if (x >= window_.minX && x <= window_.maxX && y >= window_.minY && y <= window_.maxY) {
            Append(RecordKind::Rapid, RoundCoord(x), RoundCoord(y), ZByLayer);
            penAway_ = false;
        } else {
            penAway_ = true;
        }
        return;
    }
    double t0, t1;
    const double dx = x - pen.PenX, dy = y - pen.PenY;
    // A line that only touches the window (at a corner, or a window of no size) draws nothing.
    if (!ClipSegment(pen.PenX, pen.PenY, x, y, window_, t0, t1) || (t1 <= t0 && (dx != 0.0 || dy != 0.0))) {
        penAway_ = true;
        return;
    }
    const int32_t ax = RoundCoord(pen.PenX + t0 * dx), ay = RoundCoord(pen.PenY + t0 * dy);
    const int32_t bx = t1 >= 1.0 ? RoundCoord(x) : RoundCoord(pen.PenX + t1 * dx);
    const int32_t by = t1 >= 1.0 ? RoundCoord(y) : RoundCoord(pen.PenY + t1 * dy);
    if (penAway_ || t0 > 0.0)
        Append(RecordKind::Rapid, ax, ay, ZByLayer);
    Widen(ax, ay);
    Widen(bx, by);
    Append(vectorKind, bx, by, ZByLayer);
    penAway_ = t1 < 1.0;
}

void HpglReader::ReturnTo(double x, double y) {
    ImportState& pen = ws_.import;
    if (pen.PenX != x || pen.PenY != y)
        penAway_ = true;
    pen.PenX = x;
    pen.PenY = y;
}

void HpglReader::ResetGraphics() {
    scaling_ = ScaleKind::Off;
    DefaultWindow();
    p1x_ = startP1x_, p1y_ = startP1y_, p2x_ = startP2x_, p2y_ = startP2y_;
    relativeSize_ = true;
    sizeW_ = DefaultRelativeWidth, sizeH_ = DefaultRelativeHeight;
    relativeDirection_ = false;
    runRise_[0] = 1.0, runRise_[1] = 0.0;
    terminator_ = DefaultLabelTerminator;
    polygonMode_ = false;
    UpdateMap();
}

void HpglReader::UpdateMap() {
    const double s = ws_.settings.HpglScale;
    AxisMap m{s, 0.0, s, 0.0};
    if (scaling_ != ScaleKind::Off) {
        const double* v = scale_;
        double fx, fy, ox = p1x_, oy = p1y_;
        if (scaling_ == ScaleKind::Factor) {
            fx = v[1];
            fy = v[3];
        } else {
            fx = (p2x_ - p1x_) / (v[1] - v[0]);
            fy = (p2y_ - p1y_) / (v[3] - v[2]);
            if (scaling_ == ScaleKind::Isotropic) {
                // One unit size for both axes; the drawing sits in the spare room as the
                // left and bottom percentages say.
                const double f = std::min(std::fabs(fx), std::fabs(fy));
                fx = std::copysign(f, fx);
                fy = std::copysign(f, fy);
                ox += ((p2x_ - p1x_) - (v[1] - v[0]) * fx) * v[4] / 100.0;
                oy += ((p2y_ - p1y_) - (v[3] - v[2]) * fy) * v[5] / 100.0;
            }
        }
        // The first user value lies on the origin of the box.
        m = AxisMap{fx * s, (ox - v[0] * fx) * s, fy * s, (oy - v[2] * fy) * s};
    }
    map_ = m;
}

bool HpglReader::Usable(const AxisMap& m) {
    return std::isfinite(m.kx) && std::isfinite(m.ky) && std::isfinite(m.ox) && std::isfinite(m.oy) &&
           std::fabs(m.kx) > 1e-200 && std::fabs(m.ky) > 1e-200 && std::isfinite(1.0 / m.kx) &&
           std::isfinite(1.0 / m.ky);
}

void HpglReader::Scale() {
    double v[7];
    int n;
    if (!ReadNumbers(v, 7, n))
        return;
    if (n == 0) {
        scaling_ = ScaleKind::Off;
        UpdateMap();
        return;
    }
    // A type far beyond any int is no type (and must not be converted to one).
    const int type = n < 5 ? 0 : std::fabs(v[4]) < 1e6 ? static_cast<int>(v[4]) : -1;
    if (n < 4 || n == 6 || (n >= 5 && v[4] != type) || type < 0 || type > 2 || (type != 1 && n > 5)) {
        ParameterProblem();
        return;
    }
    const ScaleKind before = scaling_;
    double saved[6];
    std::copy(scale_, scale_ + 6, saved);
    scaling_ = type == 0 ? ScaleKind::Anisotropic : (type == 1 ? ScaleKind::Isotropic : ScaleKind::Factor);
    std::copy(v, v + 4, scale_);
    scale_[4] = type == 1 && n == 7 ? v[5] : 50.0;
    scale_[5] = type == 1 && n == 7 ? v[6] : 50.0;
    UpdateMap();
    if (!Usable(map_)) {
        scaling_ = before;
        std::copy(saved, saved + 6, scale_);
        UpdateMap();
        ParameterProblem();
    }
}

void HpglReader::InputPoints(bool percent) {
    double v[4];
    int n;
    if (!ReadNumbers(v, 4, n))
        return;
    if (n == 1 || n == 3) {
        ParameterProblem();
        return;
    }
    const double w = startP2x_ - startP1x_, h = startP2y_ - startP1y_;
    const auto x = [&](double value) { return percent ? startP1x_ + value * w / 100.0 : value; };
    const auto y = [&](double value) { return percent ? startP1y_ + value * h / 100.0 : value; };
    double p1x = startP1x_, p1y = startP1y_, p2x = startP2x_, p2y = startP2y_;
    if (n >= 2) {
        p1x = x(v[0]);
        p1y = y(v[1]);
        p2x = n == 4 ? x(v[2]) : p1x + (p2x_ - p1x_);
        p2y = n == 4 ? y(v[3]) : p1y + (p2y_ - p1y_);
    }
    if (!std::isfinite(p1x) || !std::isfinite(p1y) || !std::isfinite(p2x) || !std::isfinite(p2y)) {
        ParameterProblem();
        return;
    }
    const double saved[4] = {p1x_, p1y_, p2x_, p2y_};
    p1x_ = p1x, p1y_ = p1y, p2x_ = p2x, p2y_ = p2y;
    UpdateMap();
    if (!Usable(map_)) {
        p1x_ = saved[0], p1y_ = saved[1], p2x_ = saved[2], p2y_ = saved[3];
        UpdateMap();
        ParameterProblem();
    }
}

void HpglReader::InputWindow() {
    double v[4];
    int n;
    if (!ReadNumbers(v, 4, n))
        return;
    if (n == 0) {
        DefaultWindow();
        return;
    }
    if (n != 4) {
        ParameterProblem();
        return;
    }
    const PointD a = map_.Point(v[0], v[1]), b = map_.Point(v[2], v[3]);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        ParameterProblem();
        return;
    }
    window_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (hardClipOn_) {
        const ClipBox paper = HardClip();
        window_.minX = std::max(window_.minX, paper.minX);
        window_.minY = std::max(window_.minY, paper.minY);
        window_.maxX = std::min(window_.maxX, paper.maxX);
        window_.maxY = std::min(window_.maxY, paper.maxY);
        // A window wholly off the paper draws nothing.
        window_.maxX = std::max(window_.maxX, window_.minX);
        window_.maxY = std::max(window_.maxY, window_.minY);
    }
    windowOn_ = true;
}

void HpglReader::PlotSize() {
    double v[2];
    int n;
    if (!ReadNumbers(v, 2, n))
        return;
    if (n == 0) {
        hardClipOn_ = false;
        startP1x_ = DefaultP1X, startP1y_ = DefaultP1Y, startP2x_ = DefaultP2X, startP2y_ = DefaultP2Y;
    } else {
        const double s = ws_.settings.HpglScale;
        const bool widthGiven = n == 2;
        const auto usable = [s](double v) { return v > 0.0 && std::isfinite(v * s); };
        if (!usable(v[0]) || (widthGiven && !usable(v[1]))) {
            ParameterProblem();
            return;
        }
        hardClipOn_ = true;
        paperLength_ = v[0];
        paperWidth_ = widthGiven ? v[1] : 0.0;
        startP1x_ = 0.0, startP1y_ = 0.0;
        startP2x_ = v[0], startP2y_ = widthGiven ? v[1] : DefaultP2Y;
        if (!paperNoted_) {
            paperNoted_ = true;
            const auto whole = [](double v) { return std::to_string(std::llround(std::min(v, 1e15))); };
            report_.Note("plot size (PS) " + whole(v[0]) + " x " + (widthGiven ? whole(v[1]) : "any") +
                         " plotter units: what lies beyond it is cut away");
        }
    }
    p1x_ = startP1x_, p1y_ = startP1y_, p2x_ = startP2x_, p2y_ = startP2y_;
    UpdateMap();
    DefaultWindow();
}

ClipBox HpglReader::HardClip() const {
    const double s = ws_.settings.HpglScale;
    constexpr double Unlimited = 1e15;
    const double w = paperWidth_ > 0.0 ? paperWidth_ * s : Unlimited;
    return {std::min(0.0, paperLength_ * s), paperWidth_ > 0.0 ? std::min(0.0, w) : -Unlimited,
            std::max(0.0, paperLength_ * s), paperWidth_ > 0.0 ? std::max(0.0, w) : Unlimited};
}

void HpglReader::DefaultWindow() {
    windowOn_ = hardClipOn_;
    if (hardClipOn_)
        window_ = HardClip();
}

void HpglReader::SelectPen() {
    int pen = 1;
    if (hand_ >= '1' && hand_ <= '9')
        pen = hand_ - '0';
    if (hand_ != EndOfFile && !IsLetter(hand_))
        Next();
    SelectPenNumber(pen);
}

void HpglReader::SelectPenNumber(int pen) {
    tail_[ws_.hpglPen] = store_.insertPoint;
    store_.insertPoint = tail_[pen];
    ws_.hpglPen = pen;
    ws_.import.PenUp = true;
    AppendAtPen(RecordKind::Rapid);
    penAway_ = false;
}

}  // namespace zarn::hpgl_reading
