// DXF import: TEXT, ATTRIB and MTEXT drawn with the single-stroke font.

#include "import/dxf_reader_state.h"

namespace zarn::dxf_reading {

const Font* DxfReader::TextFont() {
    if (!options_.text) {
        ++textTurnedOff_;
        TextLeftOut();
        return nullptr;
    }
    if (options_.font)
        return options_.font;
    if (!fontLoaded_) {
        fontLoaded_ = true;
        LoadFont(ownFont_, ExecutableDir(), ws_.reporter());
    }
    if (ownFont_.Empty()) {
        ++textWithoutFont_;
        TextLeftOut();
        return nullptr;
    }
    return &ownFont_;
}

bool DxfReader::TextFitsStore(const Font& font, const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    // A short text lays out in little memory; its records meet a full store one by one.
    if (bytes <= MeasuredTextBytes)
        return true;
    // Counted no further than the store could ever hold.
    const std::size_t limit = store_.RecordLimit();
    std::size_t points = 0;
    for (const std::string& line : lines) {
        points += dxf::TextPointCount(font, line, limit - std::min(points, limit));
        if (points > limit)
            break;
    }
    return ReserveRecordRun(ws_, points);
}

void DxfReader::AddStrokes(const std::vector<std::vector<TextPoint>>& strokes, const TextPlace& at) {
    const double cs = std::cos(at.angle), sn = std::sin(at.angle);
    dxf::Placement frame;
    frame.a = cs * at.flipX;
    frame.b = -sn * at.flipY;
    frame.c = sn * at.flipX;
    frame.d = cs * at.flipY;
    frame.tx = at.x;
    frame.ty = at.y;
    if (at.ext.Mirrored()) {
        frame.a = -frame.a, frame.b = -frame.b, frame.tx = -frame.tx;
        frame.zs = -1.0;
    }
    const double z = at.z;
    if (!frame.Finite() || !std::isfinite(z)) {
        OutOfRangeSkip();
        return;
    }
    const auto place = [&](const TextPoint& p, Vertex& v) {
        double x = p.x, y = p.y, pz = z;
        frame.Apply(x, y, pz);
        return Place(x, y, pz, Conv::Round, v.x, v.y, v.z);
    };
    // The whole text or none of it: every point is placed once to see that it lands in range, and
    // again as it is stored (a copy of the placed points would double the memory of a long text).
    Vertex v;
    for (const std::vector<TextPoint>& stroke : strokes) {
        for (const TextPoint& p : stroke) {
            if (!place(p, v)) {
                OutOfRangeSkip();
                return;
            }
        }
    }
    for (const std::vector<TextPoint>& stroke : strokes) {
        for (std::size_t i = 0; i < stroke.size() && !store_.memoryFull; ++i) {
            place(stroke[i], v);
            PutFileZ(i == 0 ? RecordKind::Rapid : RecordKind::VectorUser, v.x, v.y, v.z);
        }
        if (store_.memoryFull)
            break;
    }
    ws_.import.PenUp = true;
    Imported();
}

bool DxfReader::TextGroup(int code, TextPlace& at, double& height, double& rotation) {
    switch (code) {
        case 10:
            Number(at.x);
            return true;
        case 20:
            Number(at.y);
            return true;
        case 30:
            Number(at.z);
            return true;
        case 40:
            Number(height);
            return true;
        case 50:
            Number(rotation);
            return true;
        case 210:
            Number(at.ext.x);
            return true;
        case 220:
            Number(at.ext.y);
            return true;
        case 230:
            Number(at.ext.z);
            return true;
        default:
            return false;
    }
}

void DxfReader::ReadText() {
    const bool attribute = entityName_ == "ATTRIB";
    std::string value;
    TextPlace at;
    double x2 = 0, y2 = 0, z2 = 0, height = 0, rotation = 0, width = 1, oblique = 0;
    bool second = false;
    int generation = 0, horizontal = 0, vertical = 0, flags = 0;
    ReadEntity([&](int code) {
        if (TextGroup(code, at, height, rotation))
            return;
        switch (code) {
            case 1:
                value = std::string(in_->value);
                break;
            case 11:
                Number(x2), second = true;
                break;
            case 21:
                Number(y2);
                break;
            case 31:
                Number(z2);
                break;
            case 41:
                Number(width);
                break;
            case 51:
                Number(oblique);
                break;
            case 70:
                Flags(flags);
                break;
            case 71:
                Flags(generation);
                break;
            case 72:
                Flags(horizontal);
                break;
            case 73:
                if (!attribute)
                    Flags(vertical);
                break;
            case 74:
                if (attribute)
                    Flags(vertical);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    // An invisible attribute is not drawn in the drawing either.
    if (attribute && (flags & 1) != 0) {
        Imported();
        return;
    }
    const Font* font = TextFont();
    if (!font)
        return;
    if (!(width > 0.0) || !std::isfinite(width))
        width = 1.0;
    TextLayout layout;
    layout.height = height;
    layout.widthFactor = width;
    layout.oblique = std::isfinite(oblique) && std::fabs(oblique) < 85.0 ? oblique * Pi / 180.0 : 0.0;
    const std::vector<std::string> lines{dxf::PlainText(value)};
    if (!TextFitsStore(*font, lines))
        return;
    const std::string& text = lines[0];
    const double x = at.x, y = at.y, z = at.z;
    double ax = x, ay = y, az = z, angle = rotation * Pi / 180.0;
    const bool twoPoints = (horizontal == 3 || horizontal == 5) && second && vertical == 0;
    if (twoPoints) {
        // Aligned and fit: the text runs from the first point to the second; aligned keeps its shape.
        const double length = std::hypot(x2 - x, y2 - y);
        const std::vector<std::vector<TextPoint>> natural = LayoutText(*font, text, layout);
        double right = 0.0;
        for (const auto& stroke : natural)
            for (const TextPoint& p : stroke) right = std::max(right, p.x);
        if (right > 0.0 && length > 0.0) {
            const double f = length / right;
            layout.widthFactor *= f;
            if (horizontal == 3)
                layout.height *= f;
        }
        angle = std::atan2(y2 - y, x2 - x);
    } else {
        if (horizontal != 0 || vertical != 0) {
            if (second)
                ax = x2, ay = y2, az = z2;
        }
        layout.horizontal = horizontal == 1 || horizontal == 4 ? TextAlignH::Center
                            : horizontal == 2                  ? TextAlignH::Right
                                                               : TextAlignH::Left;
        layout.vertical = vertical == 1   ? TextAlignV::Bottom
                          : vertical == 2 ? TextAlignV::Middle
                          : vertical == 3 ? TextAlignV::Top
                                          : (horizontal == 4 ? TextAlignV::Middle : TextAlignV::Baseline);
    }
    // Backwards and upside down turn the text over in its own frame, then it is turned and placed.
    AddStrokes(LayoutText(*font, text, layout), {.x = ax,
                                                 .y = ay,
                                                 .z = az,
                                                 .angle = angle,
                                                 .flipX = (generation & 2) != 0 ? -1.0 : 1.0,
                                                 .flipY = (generation & 4) != 0 ? -1.0 : 1.0,
                                                 .ext = at.ext});
}

void DxfReader::ReadMText() {
    std::string value;
    TextPlace at;
    double height = 0, rotation = 0, dirX = 0, dirY = 0, spacing = 1;
    bool direction = false;
    int attachment = 1;
    ReadEntity([&](int code) {
        if (TextGroup(code, at, height, rotation))
            return;
        switch (code) {
            case 1:
            case 3:
                value += in_->value;
                break;
            case 11:
                Number(dirX), direction = true;
                break;
            case 21:
                Number(dirY);
                break;
            case 44:
                Number(spacing);
                break;
            case 71:
                Flags(attachment);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    const Font* font = TextFont();
    if (!font)
        return;
    if (attachment < 1 || attachment > 9)
        attachment = 1;
    if (!(spacing > 0.0) || !std::isfinite(spacing) || spacing > 100.0)
        spacing = 1.0;
    const int row = (attachment - 1) / 3, column = (attachment - 1) % 3;
    const std::vector<std::string> lines = dxf::PlainMText(value);
    if (!TextFitsStore(*font, lines))
        return;
    const double pitch = height * 5.0 / 3.0 * spacing;
    const double block = height + pitch * static_cast<double>(lines.size() - 1);
    // Baseline of the first line: the top of the capitals at the point (top), the block's middle, or the
    // last line's baseline at the point (bottom).
    const double first = row == 0 ? -height : row == 1 ? block / 2.0 - height : block - height;
    std::vector<std::vector<TextPoint>> strokes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLayout layout;
        layout.height = height;
        layout.horizontal = column == 0   ? TextAlignH::Left
                            : column == 1 ? TextAlignH::Center
                                          : TextAlignH::Right;
        layout.y = first - pitch * static_cast<double>(i);
        for (std::vector<TextPoint>& stroke : LayoutText(*font, lines[i], layout))
            strokes.push_back(std::move(stroke));
    }
    const double angle =
        direction && (dirX != 0.0 || dirY != 0.0) ? std::atan2(dirY, dirX) : rotation * Pi / 180.0;
    at.angle = angle;
    AddStrokes(strokes, at);
}

}  // namespace zarn::dxf_reading
