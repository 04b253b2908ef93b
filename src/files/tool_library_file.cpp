#include "files/tool_library_file.h"

#include <filesystem>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/input_file.h"
#include "files/safe_file.h"
#include "files/text_lines.h"

namespace zarn {

namespace {

bool ValidUtf8(const std::string& s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0)
            extra = 3;
        else
            return false;
        if (extra > n - 1 - i)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string ToolLibraryPath(const Workspace& ws) {
    return (std::filesystem::path(ws.ProgramDir.empty() ? "." : ws.ProgramDir) / ToolLibraryFileName)
        .string();
}

std::string TruncateToolName(const std::string& name, std::size_t length) {
    if (name.size() <= length)
        return name;
    std::size_t cut = length;
    if (ValidUtf8(name))
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

bool LoadToolLibrary(Workspace& ws, const std::string& path, std::vector<std::string>* problems) {
    ws.tools.ApplyDefaults();
    const auto problem = [&](int line, const std::string& reason) {
        if (problems)
            problems->push_back(FileProblemText(path, line, reason));
    };
    std::string data;
    FileReadError error;
    if (!ReadWholeFile(path, data, MaxSettingsFileBytes, &error)) {
        ws.ShowPrompt("Tool load Error ");
        ws.ShowPrompt("Error finding Toollist.LS2 !");
        problem(0, error.reason);
        return false;
    }
    if (data.empty())
        problem(0, "the file is empty");
    TextCursor cursor(data);
    cursor.SkipLine();  // version line
    std::string line;
    for (int slot = 1; slot <= ToolLibrary::SlotCount; ++slot) {
        // Blank lines at the end are not another block.
        const std::size_t rest = cursor.Position();
        if (data.find_first_not_of(" \t\r\n", rest) == std::string::npos)
            break;

        ToolRecord tool;
        int badLine = 0;
        std::string reason;
        const auto endsAt = [&](int lineNumber) {
            badLine = lineNumber;
            reason = "ends after line " + std::to_string(lineNumber - 1) + ", inside the block of tool " +
                     std::to_string(slot);
        };
        const auto number = [&](int32_t& field) {
            if (badLine)
                return;
            const int lineNumber = cursor.LineNumber();
            if (!cursor.ReadLine(line)) {
                endsAt(lineNumber);
                return;
            }
            if (const auto v = ParseInt32Trimmed(line)) {
                field = *v;
            } else {
                badLine = lineNumber;
                reason = "\"" + PrintableText(line) + "\" is not a whole number of 32 bits";
            }
        };
        cursor.SkipLine();  // "[tool# n]": the number is not used
        cursor.ReadLine(line);
        tool.name = TruncateToolName(line);
        number(tool.diameter);
        number(tool.spare);
        number(tool.maxCut);
        if (!badLine) {
            const int lineNumber = cursor.LineNumber();
            if (cursor.ReadLine(line))
                tool.CutterType = line.empty() ? '\0' : line[0];
            else
                endsAt(lineNumber);
        }
        number(tool.xyFeed);
        number(tool.zFeed);
        number(tool.rpm);
        number(tool.lengthComp);
        number(tool.coneLength);
        number(tool.coneFlat);
        if (badLine) {
            ws.ShowPrompt("Error reading Toollist.LS2 at line " + std::to_string(badLine));
            problem(reason.rfind("ends", 0) == 0 ? 0 : badLine, reason);
            return false;
        }
        cursor.SkipLine();
        cursor.SkipLine();
        ws.tools[slot] = tool;
    }
    return true;
}

bool LoadToolLibrary(Workspace& ws) {
    return LoadToolLibrary(ws, ToolLibraryPath(ws));
}

std::string ToolLibraryFileText(const ToolLibrary& tools) {
    std::string text = "V3\r\n";
    const auto line = [&text](const std::string& s) {
        text += s;
        text += "\r\n";
    };
    for (int slot = 1; slot <= ToolLibrary::SlotCount; ++slot) {
        const ToolRecord& t = tools[slot];
        if (!t.InUse())
            continue;
        line("[tool# " + std::to_string(slot) + "]");
        std::string name = t.name;
        for (char& c : name)
            if (c == '\r' || c == '\n')
                c = ' ';  // a line end would shift the block
        line(name);
        line(std::to_string(t.diameter));
        line(std::to_string(t.spare));
        line(std::to_string(t.maxCut));
        line(std::string(1, t.CutterType));
        line(std::to_string(t.xyFeed));
        line(std::to_string(t.zFeed));
        line(std::to_string(t.rpm));
        line(std::to_string(t.lengthComp));
        line(std::to_string(t.coneLength));
        line(std::to_string(t.coneFlat));
        line("0");
        line("0");
    }
    return text;
}

bool SaveToolLibrary(Workspace& ws, const std::string& path) {
    std::string reason;
    if (ReplaceFileContents(path, ToolLibraryFileText(ws.tools), &reason))
        return true;
    ws.ShowPrompt("Tool save Error # ");
    ws.ShowPrompt("Error saving Toollist.TOL !");
    ws.ShowError("Cannot write " + PrintableText(path) + ": " + reason);
    return false;
}

bool SaveToolLibrary(Workspace& ws) {
    return SaveToolLibrary(ws, ToolLibraryPath(ws));
}

}  // namespace zarn
