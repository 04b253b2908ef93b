#pragma once
// How every reader takes in its file: through the one file reader, limited to what the store could
// hold, with one wording for the files it cannot or will not read.

#include <string>

#include "core/import_report.h"
#include "core/printable_text.h"
#include "core/workspace.h"
#include "files/input_file.h"

namespace zarn {

// Opens `path` for a reader of `ws`. On failure the report holds the reason as a problem.
inline bool OpenDrawingFile(const Workspace& ws, const std::string& path, InputFile& file,
                            ImportReport& report) {
    report.file = path;
    if (file.Open(path, MaxInputBytes(ws.store.RecordLimit()))) {
        report.opened = true;
        return true;
    }
    report.opened = false;
    report.AddProblem(0, file.Reason());
    return false;
}

// "Error opening " + path, with the reason when the file was refused for its kind or size.
inline std::string OpenFailureText(const std::string& path, const InputFile& file) {
    std::string text = "Error opening " + PrintableText(path);
    if (file.Refused())
        text += ": " + file.Reason();
    return text;
}

}  // namespace zarn
