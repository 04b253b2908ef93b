// settings and tools: the settings file and the tool library as the program reads them.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/settings_file.h"
#include "files/tool_library_file.h"

namespace zarn::cli {

namespace {

int Settings(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {}, {}, error) || a.Positional().size() > 1)
        return c.Usage("settings [FILE]" + (error.empty() ? "" : "  (" + error + ")"));
    const std::string path = a.Positional().empty() ? c.settingsFile : a.Positional()[0];
    Workspace ws(c.reporter);
    SetSettingsStartValues(ws);
    const SettingsReadResult result = ReadSettings(ws, path);
    for (const std::string& problem : result.problems) c.reporter.ShowError(problem);
    if (!result.opened)
        c.err << "start values shown\n";

    const SettingsRecord& s = ws.settings;
    std::string out;
    const auto line = [&out](const char* name, const std::string& value) {
        out += name;
        out += ' ';
        out += value;
        out += '\n';
    };
    line("TableX", FormatShortest(s.TableX));
    line("TableY", FormatShortest(s.TableY));
    line("TableZTravel", FormatShortest(s.TableZTravel));
    line("UnitMode", std::to_string(s.UnitMode));
    line("JobDir", s.JobDir);
    line("DxfDir", s.DxfDir);
    line("GcodeDir", s.GcodeDir);
    line("HpglDir", s.HpglDir);
    line("CursorStep", FormatShortest(s.CursorStep));
    line("NestAngle", FormatShortest(s.NestAngle));
    line("MachineType", std::to_string(s.MachineType));
    line("Aux2Dwell", FormatShortest(s.Aux2Dwell));
    line("CheckFlags", s.CheckFlags);
    line("SpoolerDir", s.SpoolerDir);
    line("HpglScale", FormatShortest(s.HpglScale));
    line("EndingMode", std::to_string(s.EndingMode));
    line("EndingX", FormatShortest(s.EndingX));
    line("EndingY", FormatShortest(s.EndingY));
    line("Background", std::to_string(s.Background));
    line("GridStep", std::to_string(s.GridStep));
    line("UnitScale", FormatShortest(ws.UnitScale));
    line("DecimalPlaces", std::to_string(ws.DecimalPlaces));
    c.out << out;
    return result.ReadInFull() ? ExitOk : ExitError;
}

int Tools(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o"}, {}, error) || a.Positional().size() > 1)
        return c.Usage("tools [FILE] [-o OUT]" + (error.empty() ? "" : "  (" + error + ")"));
    const std::string path = a.Positional().empty() ? c.toolsFile : a.Positional()[0];
    if (a.Has("-o") && OutputIsAnInput(c, a.Value("-o"), {path}, false)) return ExitError;
    Workspace ws(c.reporter);
    std::vector<std::string> problems;
    const bool loaded = LoadToolLibrary(ws, path, &problems);
    for (const std::string& problem : problems) c.reporter.ShowError(problem);

    std::string out;
    for (int slot = 1; slot <= ToolLibrary::SlotCount; ++slot) {
        const ToolRecord& t = ws.tools[slot];
        if (!t.InUse())
            continue;
        out += std::to_string(slot) + ' ' + t.name + '|' + std::to_string(t.diameter) + '|' +
               std::to_string(t.spare) + '|' + std::to_string(t.maxCut) + '|';
        if (t.CutterType != '\0')
            out += t.CutterType;
        out += '|' + std::to_string(t.xyFeed) + '|' + std::to_string(t.zFeed) + '|' + std::to_string(t.rpm) +
               '|' + std::to_string(t.lengthComp) + '|' + std::to_string(t.coneLength) + '|' +
               std::to_string(t.coneFlat) + '\n';
    }
    c.out << out;

    // Only a library read in full is saved: a copy of part of one would lose the tools after the
    // place where the reading stopped (and over its own file, lose them for good).
    if (a.Has("-o")) {
        if (!loaded || !problems.empty()) {
            c.err << "nothing saved to " << PrintableText(a.Value("-o")) << ": " << PrintableText(path)
                  << " was not read in full\n";
            return ExitError;
        }
        if (!SaveToolLibrary(ws, a.Value("-o"))) return ExitError;
    }
    return loaded && problems.empty() ? ExitOk : ExitError;
}

const Registrar settingsCommand("settings", "settings [FILE]", Settings);
const Registrar toolsCommand("tools", "tools [FILE] [-o OUT]", Tools);

}  // namespace

}  // namespace zarn::cli
