#include "core/import_report.h"

#include <filesystem>

#include "core/printable_text.h"

namespace zarn {

void ImportReport::AddProblem(int line, std::string text) {
    ++problemCount;
    if (problems.size() < MaxProblems)
        problems.push_back({line, std::move(text)});
}

void ImportReport::NotRead(std::string_view name) {
    for (auto& [what, count] : notRead) {
        if (what == name) {
            ++count;
            return;
        }
    }
    notRead.emplace_back(std::string(name), 1);
}

namespace {

std::string ShortName(const std::string& file) {
    const std::string name = std::filesystem::path(file).filename().string();
    return PrintableText(name.empty() ? file : name);
}

}  // namespace

std::string ImportReport::Summary() const {
    std::string counts;
    const auto add = [&counts](int64_t n, const char* what) {
        if (n == 0)
            return;
        counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(read, "read");
    add(approximated, "approximated");
    add(skipped, "skipped");
    std::string text = ShortName(file) + ": " + (counts.empty() ? std::string("nothing read") : counts);
    if (problemCount > static_cast<int64_t>(problems.size()))
        text += ", " + std::to_string(problemCount) + " problems (the first " +
                std::to_string(problems.size()) + " listed)";
    for (const std::string& note : notes) text += "; " + note;
    if (!notRead.empty()) {
        text += "; not read:";
        for (std::size_t i = 0; i < notRead.size(); ++i)
            text += (i == 0 ? " " : ", ") + notRead[i].first + " " + std::to_string(notRead[i].second);
    }
    if (truncated)
        text += "; the file is cut off";
    if (storeFull)
        text += "; memory full, the rest was not read";
    if (stoppedShort)
        text += "; stopped part way";
    if (aborted)
        text += "; stopped";
    return text;
}

std::string ImportReport::Shortfall() const {
    if (!opened)
        return "the file could not be read";
    std::string why;
    const auto add = [&why](bool when, const char* what) {
        if (when)
            why += (why.empty() ? "" : ", ") + std::string(what);
    };
    add(storeFull, "memory full");
    add(truncated, "the file is cut off");
    add(stoppedShort, "the import stopped part way");
    add(aborted, "stopped by the user");
    if (!why.empty())
        return "only part of the file was imported (" + why + ")";
    if (NothingImported())
        return "nothing was imported";
    return {};
}

std::vector<std::string> ImportReport::DetailLines() const {
    std::vector<std::string> lines;
    const auto list = [&lines](const std::vector<KindCount>& kinds, const std::string& title,
                               int64_t KindCount::*count) {
        std::string text;
        for (const KindCount& k : kinds) {
            if (k.*count == 0)
                continue;
            text += (text.empty() ? "" : ", ") + std::to_string(k.*count) + " " + k.kind;
        }
        if (!text.empty())
            lines.push_back(title + ": " + text);
    };
    list(kinds, "imported", &KindCount::read);
    list(kinds, "approximated", &KindCount::approximated);
    list(kinds, "skipped", &KindCount::skipped);
    list(placedKinds, "placed from blocks", &KindCount::read);
    list(placedKinds, "approximated in blocks", &KindCount::approximated);
    list(placedKinds, "skipped in blocks", &KindCount::skipped);
    if (!unit.empty())
        lines.push_back("unit: " + unit);
    return lines;
}

std::string ImportReport::ProblemText(const ImportProblem& problem) const {
    if (problem.line > 0)
        return ShortName(file) + " line " + std::to_string(problem.line) + ": " + problem.text;
    return ShortName(file) + ": " + problem.text;
}

}  // namespace zarn
