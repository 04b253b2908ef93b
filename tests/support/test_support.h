#pragma once
// Helpers shared by the core tests: a reporter that records every text, and temporary folders.

#include <filesystem>
#include <string>
#include <vector>

#include "core/reporter.h"

namespace zarn::test {

class RecordingReporter : public Reporter {
public:
    void ShowPrompt(const std::string& text) override { prompts.push_back(text); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void AddCodeLine(const std::string& text) override { codeLines.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    bool AskYesNo(const std::string& question) override {
        questions.push_back(question);
        return answer;
    }
    bool Saw(const std::string& text) const;
    std::string LastPrompt() const { return prompts.empty() ? std::string() : prompts.back(); }

    std::vector<std::string> prompts, errors, codeLines, warnings, questions;
    bool answer = true;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string Path(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs zarncam-cli in-process.
struct CliResult {
    int status;
    std::string out, err;
};
CliResult Cli(const std::vector<std::string>& args);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace zarn::test
