#include "import/import_driver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "files/job_file.h"
#include "import/gcode_reader.h"
#include "import/hpgl_reader.h"

namespace zarn {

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

ImportFormat FormatFromExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".dxf") return ImportFormat::Dxf;
    if (ext == ".plt" || ext == ".hpgl" || ext == ".hpg") return ImportFormat::Hpgl;
    if (ext == ".nc" || ext == ".tap" || ext == ".ngc" || ext == ".gcode") return ImportFormat::Gcode;
    if (ext == ".drl" || ext == ".xln") return ImportFormat::Excellon;
    if (ext == ".eps" || ext == ".ai") return ImportFormat::Eps;
    if (ext == ".txt") return ImportFormat::Topo;
    if (ext == ".mvf") return ImportFormat::Mvf;
    if (ext == ".bmp" || ext == ".png" || ext == ".jpg" || ext == ".jpeg") return ImportFormat::Bitmap;
    return ImportFormat::Unknown;
}

bool ImportSession::Import(const std::string& path, ImportFormat format) {
    switch (format) {
        case ImportFormat::Mvf: return ImportJob(ws_, path);
        case ImportFormat::Hpgl: return ImportHpgl(ws_, path);
        case ImportFormat::Gcode: return ImportGcode(ws_, path);
        case ImportFormat::Unknown:
        case ImportFormat::Dxf:
        case ImportFormat::Excellon:
        case ImportFormat::Eps:
        case ImportFormat::Topo:
        case ImportFormat::Bitmap:
        case ImportFormat::Text: break;
    }
    ws_.ShowPrompt("Cannot import " + path + ": this format is not supported");
    return false;
}

}  // namespace zarn
