/*
 * Maps a format name or a file extension to an ImportFormat, runs the matching reader against the
 * shared Workspace, and tells the window what follow-up the view needs. ImportSession::Import
 * first writes the state the readers read (file name, tools-to-layers, DXF file Z), then calls
 * RunReader, then marks the job changed and passes the report to the reporter. RunReader returns
 * an ImportReport on every path, unsupported formats included, so Import always has a report to
 * keep in report_. FormatFromExtension searches the same per-format tables that FormatExtensions
 * returns.
 */
#include "import/import_driver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "files/job_file.h"
#include "import/reader_file.h"
#include "import/dxf_reader.h"
#include "import/eps_reader.h"
#include "import/excellon_reader.h"
#include "import/font.h"
#include "import/gcode_reader.h"
#include "import/hpgl_reader.h"
#include "import/topo_reader.h"

namespace zarn {

// Exact, case-sensitive match: "DXF" or "dxf " gives Unknown. Text has a name but no extension
// table, so it can only be chosen this way.
ImportFormat ParseImportFormat(const std::string& name) {
    if (name == "dxf") return ImportFormat::Dxf;
    if (name == "hpgl") return ImportFormat::Hpgl;
    if (name == "gcode") return ImportFormat::Gcode;
    if (name == "excellon") return ImportFormat::Excellon;
    if (name == "eps") return ImportFormat::Eps;
    if (name == "topo") return ImportFormat::Topo;
    if (name == "mvf") return ImportFormat::Mvf;
    if (name == "bitmap") return ImportFormat::Bitmap;
    if (name == "text") return ImportFormat::Text;
    return ImportFormat::Unknown;
}

namespace {
constexpr std::string_view DxfExtensions[] = {"dxf"};
constexpr std::string_view HpglExtensions[] = {"plt", "hpgl", "hpg"};
constexpr std::string_view GcodeExtensions[] = {"nc", "tap", "ngc", "gcode"};
constexpr std::string_view ExcellonExtensions[] = {"drl", "xln"};
constexpr std::string_view EpsExtensions[] = {"eps", "ai", "ps"};
constexpr std::string_view TopoExtensions[] = {"txt"};
constexpr std::string_view MvfExtensions[] = {"mvf"};
constexpr std::string_view BitmapExtensions[] = {"bmp", "png", "jpg", "jpeg"};

// Search order for FormatFromExtension: an extension listed under two formats would go to the
// earlier one. Text and Unknown are absent, so no extension yields them.
constexpr ImportFormat FormatsByExtension[] = {
    ImportFormat::Dxf, ImportFormat::Hpgl, ImportFormat::Gcode, ImportFormat::Excellon,
    ImportFormat::Eps, ImportFormat::Topo, ImportFormat::Mvf,   ImportFormat::Bitmap};
}  // namespace

// Unknown and Text get an empty span, so a loop over their extensions runs zero times.
std::span<const std::string_view> FormatExtensions(ImportFormat format) {
    switch (format) {
        case ImportFormat::Dxf:
            return DxfExtensions;
        case ImportFormat::Hpgl:
            return HpglExtensions;
        case ImportFormat::Gcode:
            return GcodeExtensions;
        case ImportFormat::Excellon:
            return ExcellonExtensions;
        case ImportFormat::Eps:
            return EpsExtensions;
        case ImportFormat::Topo:
            return TopoExtensions;
        case ImportFormat::Mvf:
            return MvfExtensions;
        case ImportFormat::Bitmap:
            return BitmapExtensions;
        case ImportFormat::Unknown:
        case ImportFormat::Text:
            break;
    }
    return {};
}

ImportFormat FormatFromExtension(const std::string& path) {
    // extension() keeps the leading dot, e.g. "C:/work/Part.PNG" gives ".PNG"; a path with no
    // extension gives "" and one ending in a dot gives ".".
    std::string ext = std::filesystem::path(path).extension().string();
    // Both "" and "." are shorter than 2, so substr(1) below always leaves at least one character.
    if (ext.size() < 2)
        return ImportFormat::Unknown;
    // Lowercased through unsigned char so bytes above 127 are passed to tolower in range; ".PNG"
    // becomes ".png", bare "png", which matches BitmapExtensions.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string_view bare = std::string_view(ext).substr(1);
    for (const ImportFormat format : FormatsByExtension)
        for (const std::string_view known : FormatExtensions(format))
            if (bare == known)
                return format;
    return ImportFormat::Unknown;
}

ImportFollowUp FollowUpAfter(ImportFormat format) {
    ImportFollowUp f;
    // Every format other than Unknown, Text and Bitmap included, asks for the layer grid to be
    // refreshed.
    f.refreshLayerGrid = format != ImportFormat::Unknown;
    // The HPGL reader redraws as it goes and keeps the view where it is.
    f.zoomToExtents = format != ImportFormat::Unknown && format != ImportFormat::Hpgl;
    return f;
}

bool ImportSession::Import(const std::string& path, ImportFormat format) {
    // Set before RunReader because the readers take these from the workspace. UseFileZ is only
    // written for DXF, so other formats leave whatever value it had.
    ws_.ImportFileName = path;
    ws_.import.Tools2Layers = options_.toolsToLayers;
    if (format == ImportFormat::Dxf) ws_.import.UseFileZ = options_.useFileZ;
    // DXF and Topo clear the status line before reading; Topo may then show its piece label, which
    // a clear afterwards would wipe out.
    if (format == ImportFormat::Dxf || format == ImportFormat::Topo) ws_.ShowPrompt(" ");
    // Runs even for Unknown, so the unsupported-format message is shown and kept in Report().
    report_ = RunReader(path, format);
    report_.file = path;
    // Unknown returns before Changed is set, so the job is not marked unsaved for it.
    if (format == ImportFormat::Unknown) return false;
    if (format == ImportFormat::Gcode || format == ImportFormat::Hpgl || format == ImportFormat::Excellon ||
        format == ImportFormat::Eps)
        ws_.ShowPrompt(" ");
    // Every import changes the job, even one that stopped early: closing must ask before losing it.
    ws_.Changed = true;
    // A file that could not be read has said so already; one that was read says what came of it.
    if (report_.opened) ws_.reporter().ShowImportReport(report_, ws_.import.CodeListOn);
    // Success comes from the report (ImportReport::Failed), not from whether the file opened.
    return !report_.Failed();
}

// Picks the reader for the format. Unknown and Bitmap fall out of the switch into the shared
// unsupported-format message.
ImportReport ImportSession::RunReader(const std::string& path, ImportFormat format) {
    switch (format) {
        case ImportFormat::Mvf: {
            // The job reader takes the file by name; the file reader vets it first.
            ImportReport report;
            InputFile file;
            // Only a refusal stops here. When OpenDrawingFile fails without Refused, ImportJob
            // still runs on the path.
            if (!OpenDrawingFile(ws_, path, file, report) && file.Refused()) {
                ws_.ShowError(OpenFailureText(path, file));
                return report;
            }
            // ImportJob only returns a bool, so the count of records read is the store's growth:
            // 1200 before and 1450 after gives 250.
            const int64_t before = ws_.store.recordCount;
            const bool whole = ImportJob(ws_, path);
            report.read = ws_.store.recordCount - before;
            report.storeFull = ws_.store.memoryFull;
            // A job that filled the store was read, in part; one that is no job was not.
            report.opened = whole || report.storeFull;
            return report;
        }
        case ImportFormat::Dxf: {
            DxfOptions dxf;
            dxf.unit = options_.dxfUnit;
            dxf.text = options_.dxfText;
            return ReadDxf(ws_, path, dxf);
        }
        case ImportFormat::Hpgl: return ImportHpgl(ws_, path);
        case ImportFormat::Gcode: return ImportGcode(ws_, path, options_.staged);
        case ImportFormat::Excellon: return ImportExcellon(ws_, path);
        case ImportFormat::Eps: return ImportEps(ws_, path, options_.staged);
        case ImportFormat::Topo: {
            TopoResult result;
            const bool read = ImportTopo(ws_, path, TopoOptions{}, result);
            // The piece label is only shown for a file that was read and not declined. The
            // reader's bool becomes report.opened, which Import then checks.
            if (read && !result.declined) ws_.ShowPrompt(result.PieceLabel());
            result.report.opened = read;
            return result.report;
        }
        case ImportFormat::Text: return ImportTextFile(ws_, path);
        case ImportFormat::Unknown:
        case ImportFormat::Bitmap: break;
    }
    // The message goes both to the status line and, as a problem, into the report that Report()
    // returns.
    const std::string text = "Cannot import " + path + ": this format is not supported";
    ws_.ShowPrompt(text);
    ImportReport report;
    report.AddProblem(0, text);
    return report;
}

}  // namespace zarn
