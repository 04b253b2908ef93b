// text: one line of single-stroke text placed into a new job.
#include <string>

#include "cli/cli.h"
#include "cli/startup.h"
#include "files/job_file.h"
#include "import/font.h"

namespace zarn::cli {

namespace {

constexpr const char* TextUsage = "text STRING -o OUT.mvf [--height H]";

// Text height in user units.
constexpr NumberRange HeightRange{0, 10000, false, true};

int Text(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--height"}, {}, error) || a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(TextUsage, error);
    TextPlacement placement;
    placement.height = DefaultTextHeight;
    if (!a.Number("--height", HeightRange, placement.height, error)) return c.Usage(TextUsage, error);
    if (OutputIsAnInput(c, a.Value("-o"), {})) return ExitError;

    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws, false);
    Font font;
    const FontSource source = LoadFont(font, ExecutableDir(), c.reporter);
    if (!source.Found()) {
        c.reporter.ShowError(std::string("Font file ") + FontFileName + " not found");
        return ExitError;
    }
    DrawText(ws, font, a.Positional()[0], placement);
    if (ws.store.memoryFull) return ExitError;  // a text cut short is not saved
    if (!SaveJob(ws, a.Value("-o"))) return ExitError;
    return source.problem.empty() ? ExitOk : ExitError;
}

const Registrar textCommand("text", TextUsage, Text);

}  // namespace
}  // namespace zarn::cli
