// text: one line of single-stroke text placed into a new job.
#include <charconv>
#include <cmath>
#include <string>

#include "cli/cli.h"
#include "cli/startup.h"
#include "files/job_file.h"
#include "import/font.h"

namespace zarn::cli {

namespace {

constexpr const char* TextUsage = "text STRING -o OUT.mvf [--height H]";

bool ParsePositive(const std::string& text, double& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0.0;
}

int Text(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--height"}, {}, error) || a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(std::string(TextUsage) + (error.empty() ? "" : "  (" + error + ")"));
    TextPlacement placement;
    placement.height = DefaultTextHeight;
    if (a.Has("--height") && !ParsePositive(a.Value("--height"), placement.height))
        return c.Usage(std::string(TextUsage) + "  (--height takes a positive number)");

    Workspace ws(c.reporter);
    LoadStartupFiles(c, ws);
    Font font;
    const FontSource source = LoadFont(font, ExecutableDir(), c.reporter);
    if (!source.Found()) {
        c.reporter.ShowError(std::string("Font file ") + FontFileName + " not found");
        return ExitError;
    }
    DrawText(ws, font, a.Positional()[0], placement);
    if (!SaveJob(ws, a.Value("-o"))) return ExitError;
    return source.problem.empty() ? ExitOk : ExitError;
}

const Registrar textCommand("text", TextUsage, Text);

}  // namespace
}  // namespace zarn::cli
