#include "import/hpgl_reader.h"

#include "core/printable_text.h"
#include "import/hpgl_reader_state.h"

namespace zarn::hpgl_reading {

ImportReport HpglReader::Run() {
    store_.FindChainTails();
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        startTail_[layer] = store_.chainTail[layer];
        tail_[layer] = startTail_[layer];
    }
    ws_.hpglPen = 1;
    store_.insertPoint = tail_[1];
    ResetGraphics();

    Next();
    char a = 0, b = 0;
    workLeft_ = static_cast<int64_t>(std::min<std::size_t>(in_.Remaining(), INT32_MAX)) * 16 + 4000000;
    for (unsigned long n = 1; !store_.memoryFull && workLeft_ >= 0 && ReadMnemonic(a, b); ++n) {
        Dispatch(a, b);
        if (n % PollMnemonics == 0 && ws_.reporter().ProcessEventsAndCheckAbort()) {
            report_.aborted = true;
            break;
        }
        if (file_ && n % ReleaseMnemonics == 0)
            file_->ReleaseBefore(in_.Position());
    }

    DropPolygon();
    tail_[ws_.hpglPen] = store_.insertPoint;
    Shift();
    report_.storeFull = store_.memoryFull;
    if (report_.read == 0 && report_.approximated == 0 && !report_.aborted && !report_.storeFull &&
        !report_.truncated)
        report_.AddProblem(0, "no moves, arcs, labels or holes found");
    return std::move(report_);
}

void HpglReader::Dispatch(char a, char b) {
    command_[0] = a;
    command_[1] = b;
    switch ((a << 8) | b) {
        case ('P' << 8) | 'U':
            PenUp();
            break;
        case ('P' << 8) | 'D':
            PenDown();
            break;
        case ('P' << 8) | 'A':
            ws_.hpglPlotMode = 'A';
            Pairs();
            break;
        case ('P' << 8) | 'R':
            ws_.hpglPlotMode = 'R';
            Pairs();
            break;
        case ('S' << 8) | 'P':
            SelectPen();
            break;
        case ('A' << 8) | 'A':
            ArcAbsolute();
            break;
        case ('A' << 8) | 'R':
            ArcRelative();
            break;
        case ('L' << 8) | 'B':
            Label();
            break;
        case ('M' << 8) | 'V':
            AskScale();
            break;
        case ('T' << 8) | 'X':
            JobComments();
            break;
        case ('H' << 8) | 'O':
            Hole();
            break;
        case ('T' << 8) | 'L':
            LayerTool();
            break;
        case ('C' << 8) | 'I':
            Circle();
            break;
        case ('A' << 8) | 'T':
        case ('R' << 8) | 'T':
            ThreePoint(a == 'R');
            break;
        case ('B' << 8) | 'Z':
        case ('B' << 8) | 'R':
            Beziers(b == 'R');
            break;
        case ('E' << 8) | 'A':
        case ('E' << 8) | 'R':
            EdgeRectangle(b == 'R');
            break;
        case ('E' << 8) | 'W':
            EdgeWedge();
            break;
        case ('P' << 8) | 'M':
            PolygonMode();
            break;
        case ('E' << 8) | 'P':
            EdgePolygon();
            break;
        case ('F' << 8) | 'P':
            polygonUsed_ = true;
            report_.NotRead("FP");
            break;
        case ('P' << 8) | 'E':
            Encoded();
            break;
        case ('S' << 8) | 'C':
            Scale();
            break;
        case ('I' << 8) | 'P':
            InputPoints(false);
            break;
        case ('I' << 8) | 'R':
            InputPoints(true);
            break;
        case ('I' << 8) | 'W':
            InputWindow();
            break;
        case ('P' << 8) | 'S':
            PlotSize();
            break;
        case ('S' << 8) | 'I':
            LabelSize(false);
            break;
        case ('S' << 8) | 'R':
            LabelSize(true);
            break;
        case ('D' << 8) | 'I':
            LabelDirection(false);
            break;
        case ('D' << 8) | 'R':
            LabelDirection(true);
            break;
        case ('D' << 8) | 'T':
            LabelTerminator();
            break;
        case ('I' << 8) | 'N':
        case ('D' << 8) | 'F':
            DropPolygon();
            ResetGraphics();
            break;
        default:
            // Fills (FT, RA, RR, WG) and everything else without a drawing of ours; its parameters
            // are passed over on the way to the next mnemonic.
            report_.NotRead(std::string_view(command_, 2));
            break;
    }
}

void HpglReader::AskScale() {
    if (std::fabs(ws_.settings.HpglScale - PlotterScale) > 1e-12)
        return;
    if (ws_.reporter().AskYesNo("Import this HPGL file at scale 1.0 instead of 0.98425 ?")) {
        ws_.settings.HpglScale = 1.0;
        UpdateMap();
    }
}

void HpglReader::JobComments() {
    double n;
    if (ReadNumber(n) != Number::Ok) {
        ParameterProblem();
        return;
    }
    SkipRestOfLine();
    std::string line;
    if (n >= 1.0 && ReadWholeLine(line)) {
        ws_.job.comments[0] = line;
        if (n >= 2.0 && ReadWholeLine(line))
            ws_.job.comments[1] = line;
    }
    if (hand_ == '\n')
        Next();
}

void HpglReader::Hole() {
    double x, y;
    if (!ReadRequiredPair(x, y))
        return;
    const PointD p = map_.Point(x, y);
    int32_t ix, iy;
    if (!ToStoredUnits(p.x, ix) || !ToStoredUnits(p.y, iy)) {
        ParameterProblem();
        return;
    }
    ws_.import.PenX = p.x;
    ws_.import.PenY = p.y;
    ws_.import.PenUp = true;
    // A hole outside the window is cut away with everything else there.
    if (windowOn_ &&
        !(p.x >= window_.minX && p.x <= window_.maxX && p.y >= window_.minY && p.y <= window_.maxY)) {
        penAway_ = true;
        return;
    }
    Append(RecordKind::Drill, ix, iy, ZByLayer);
    penAway_ = false;
    ++report_.read;
}

void HpglReader::LayerTool() {
    double layer, tool;
    if (!ReadRequiredPair(layer, tool))
        return;
    if (!(layer >= 0.5 && layer < LayerTable::LayerCount + 0.5))
        return;
    if (!(tool >= -0.5 && tool < 30.5))
        return;
    ws_.layers[static_cast<int>(std::llround(layer))].toolNumber = static_cast<uint8_t>(std::llround(tool));
}

void HpglReader::Shift() {
    if (!drawn_ || (minX_ == 0 && minY_ == 0))
        return;
    if (addedMinX_ - minX_ < INT32_MIN || addedMaxX_ - minX_ > INT32_MAX || addedMinY_ - minY_ < INT32_MIN ||
        addedMaxY_ - minY_ > INT32_MAX) {
        ws_.ShowError("HPGL drawing too large to move to the origin; left where the file puts it");
        return;
    }
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = startTail_[layer]->next; !store_.IsNil(r); r = r->next) {
            if (r->kind < 21) {
                r->x -= minX_;
                r->y -= minY_;
            }
        }
    }
}

}  // namespace zarn::hpgl_reading

namespace zarn {

using hpgl_reading::HpglReader;

ImportReport ReadHpgl(Workspace& ws, std::string_view data) {
    return HpglReader(ws, data, nullptr).Run();
}

ImportReport ReadHpglWithFont(Workspace& ws, std::string_view data, const Font& font) {
    return HpglReader(ws, data, &font).Run();
}

ImportReport ImportHpgl(Workspace& ws, const std::string& path) {
    ws.ShowPrompt("Importing " + PrintableText(path) + ", Please Wait");
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowPrompt(OpenFailureText(path, file));
        return report;
    }
    HpglReader reader(ws, file.Data(), nullptr);
    reader.SetFile(&file);
    report = reader.Run();
    report.file = path;
    report.opened = true;
    ws.ShowPrompt(" ");
    return report;
}

}  // namespace zarn
