// export-dxf and export-dos: a saved job written for other programs.
#include <string>

#include "cli/cli.h"
#include "cli/startup.h"
#include "export/dos_export.h"
#include "export/dxf_writer.h"
#include "files/job_file.h"

namespace zarn::cli {

namespace {

// Opens the job named on the command line and hands it to `write` with the output name.
template <class Write>
int ExportJob(Context& c, const std::string& usage, Write write) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o"}, {}, error) || a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(usage, error);
    if (OutputIsAnInput(c, a.Value("-o"), a.Positional())) return ExitError;
    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws, false);
    if (!OpenJob(ws, a.Positional()[0], true)) return ExitError;
    return write(ws, a.Value("-o")) ? ExitOk : ExitError;
}

int ExportDxfCommand(Context& c) {
    return ExportJob(c, "export-dxf IN.mvf -o OUT.dxf",
                     [](Workspace& ws, const std::string& out) { return ExportDxf(ws, out); });
}

int ExportDosCommand(Context& c) {
    return ExportJob(c, "export-dos IN.mvf -o OUT.mvf",
                     [](Workspace& ws, const std::string& out) { return SaveJobForDos(ws, out); });
}

const Registrar exportDxfCommand("export-dxf", "export-dxf IN.mvf -o OUT.dxf", ExportDxfCommand);
const Registrar exportDosCommand("export-dos", "export-dos IN.mvf -o OUT.mvf", ExportDosCommand);

}  // namespace
}  // namespace zarn::cli
