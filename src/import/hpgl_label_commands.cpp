// HPGL import: the label commands (size, direction, terminator, LB); hpgl_labels lays the text out.

#include "import/hpgl_reader_state.h"

namespace zarn::hpgl_reading {

void HpglReader::LabelSize(bool relative) {
    double v[2];
    int n;
    if (!ReadNumbers(v, 2, n))
        return;
    if (n == 1 || (n == 2 && !(std::fabs(v[0]) < 1e6 && std::fabs(v[1]) < 1e6))) {
        ParameterProblem();
        return;
    }
    relativeSize_ = relative || n == 0;
    sizeW_ = n == 2 ? v[0] : DefaultRelativeWidth;
    sizeH_ = n == 2 ? v[1] : DefaultRelativeHeight;
}

void HpglReader::LabelDirection(bool relative) {
    double v[2];
    int n;
    if (!ReadNumbers(v, 2, n))
        return;
    if (n == 1 || (n == 2 && v[0] == 0.0 && v[1] == 0.0)) {
        ParameterProblem();
        return;
    }
    relativeDirection_ = relative && n == 2;
    runRise_[0] = n == 2 ? v[0] : 1.0;
    runRise_[1] = n == 2 ? v[1] : 0.0;
}

void HpglReader::LabelTerminator() {
    if (hand_ == EndOfFile || hand_ == ';') {
        terminator_ = DefaultLabelTerminator;
        return;
    }
    terminator_ = hand_;
    Next();
}

LabelStyle HpglReader::CurrentStyle() const {
    LabelStyle style;
    const double w = p2x_ - p1x_, h = p2y_ - p1y_;
    style.width = relativeSize_ ? sizeW_ / 100.0 * w : sizeW_ * PlotterUnitsPerCm;
    style.height = relativeSize_ ? sizeH_ / 100.0 * h : sizeH_ * PlotterUnitsPerCm;
    style.run = relativeDirection_ ? runRise_[0] / 100.0 * w : runRise_[0];
    style.rise = relativeDirection_ ? runRise_[1] / 100.0 * h : runRise_[1];
    return style;
}

const Font* HpglReader::LabelFont() {
    if (font_ == nullptr && !fontLoaded_) {
        fontLoaded_ = true;
        ownFont_ = std::make_unique<Font>();
        if (!LoadFont(*ownFont_, ExecutableDir(), ws_.reporter()).Found())
            report_.Note(std::string("labels not drawn: font ") + FontFileName + " not found");
        font_ = ownFont_.get();
    }
    return font_;
}

void HpglReader::Label() {
    std::string text;
    while (hand_ != EndOfFile && hand_ != terminator_) {
        text.push_back(static_cast<char>(hand_));
        Next();
    }
    if (hand_ == terminator_)
        Next();
    const Font* font = LabelFont();
    if (font == nullptr || font->Empty()) {
        report_.NotRead("LB");
        return;
    }
    ImportState& pen = ws_.import;
    const PointD start{pen.PenX, pen.PenY};
    const bool up = pen.PenUp;
    const double scale = ws_.settings.HpglScale;
    bool ok = true;
    const PointD end = LayOutLabel(*font, text, CurrentStyle(), [&](double x, double y, bool draw) {
        if (!ok || store_.memoryFull)
            return;
        pen.PenUp = !draw;
        ok = MoveTo(start.x + x * scale, start.y + y * scale);
    });
    pen.PenUp = up;
    const PointD after{start.x + end.x * scale, start.y + end.y * scale};
    ReturnTo(FitsCoord(after.x) ? after.x : start.x, FitsCoord(after.y) ? after.y : start.y);
    if (!ok) {
        ParameterProblem();
        return;
    }
    ++report_.read;
    CountMove();
}

}  // namespace zarn::hpgl_reading
