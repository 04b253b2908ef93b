#pragma once
// What one import did, as plain data: the file, how much was read, approximated and skipped, and
// the problems met with the line each one is on. Readers fill it in; the import driver hands it to
// the Reporter, which shows it in its own way (prompt line and code list, or standard error).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn {

struct ImportProblem {
    int line = 0;      // 1-based line of the file; 0 when the problem belongs to no one line
    std::string text;  // what went wrong, with the offending text where there is one
};

// How many entities of one kind were taken over, approximated or left out.
struct KindCount {
    std::string kind;
    int64_t read = 0;
    int64_t approximated = 0;
    int64_t skipped = 0;
};

struct ImportReport {
    // Problems kept with their text; beyond this only the count grows.
    static constexpr std::size_t MaxProblems = 100;

    std::string file;
    bool opened = false;       // the file could be read at all
    bool storeFull = false;    // the store filled up: the rest of the file was not read
    bool truncated = false;    // the file is cut off (inside an item, which was dropped, or between two)
    bool aborted = false;      // the user stopped the import
    bool stoppedShort = false;  // a bound on the work stopped the import part way
    bool unitAssumed = false;   // the file names no unit: its numbers were taken in the job's unit
    int64_t read = 0;          // items taken over (entities, moves, holes, lines of text ...)
    int64_t approximated = 0;  // items taken over in another form (an arc as a line ...)
    int64_t skipped = 0;       // items left out
    int64_t problemCount = 0;  // every problem, also those beyond MaxProblems
    std::vector<ImportProblem> problems;
    // What the reader took the file to be (units, number format ...) and what it found, in words.
    std::vector<std::string> notes;
    // Commands met but not taken over (fills, settings without effect ...), by name, with how often.
    std::vector<std::pair<std::string, int64_t>> notRead;
    // By kind, in the order first met: the file's own items, and those a reference placed (once per
    // placement). Empty for formats that do not count by kind.
    std::vector<KindCount> kinds;
    std::vector<KindCount> placedKinds;
    // How the drawing's unit was taken ("mm, from $INSUNITS ..."); empty for formats without one.
    std::string unit;

    // Records a problem (the first MaxProblems keep their text).
    void AddProblem(int line, std::string text);
    // An item left out because of `why`.
    void Skip(int line, std::string why) {
        ++skipped;
        AddProblem(line, std::move(why));
    }
    // An item taken over in another form.
    void Approximate(int line, std::string how) {
        ++approximated;
        AddProblem(line, std::move(how));
    }

    void Note(std::string text) { notes.push_back(std::move(text)); }
    // Counts one more `name` that was not read.
    void NotRead(std::string_view name);

    // The file was read but gave nothing to take over.
    bool NothingImported() const { return opened && read == 0 && approximated == 0; }
    // Only part of the file came in: the store filled, the file is cut off, or the import stopped.
    bool Partial() const { return storeFull || truncated || aborted || stoppedShort; }
    // The import cannot pass for done: the file could not be read, gave nothing, or came in only in
    // part. A caller that saves the job afterwards must not save it.
    bool Failed() const { return !opened || NothingImported() || Partial(); }
    // Why it failed, in a few words ("nothing was imported", "only part of the file was imported:
    // memory full"); empty when it did not.
    std::string Shortfall() const;

    // One line: "<file>: 12 read, 1 approximated, 3 skipped" (counts of 0 left out, "nothing read"
    // when all are 0), then the notes ("; inch, ..."), "; not read: FT 2, RA 1", and
    // "; memory full, the rest was not read" when the store filled.
    std::string Summary() const;
    // The counts by kind and the unit, one line each ("imported: 3 LINE, 1 ARC", "skipped: 2 HATCH",
    // "unit: ..."), for the code list and standard error.
    std::vector<std::string> DetailLines() const;
    // "<file> line 7: <text>", or "<file>: <text>" for a problem of no one line.
    std::string ProblemText(const ImportProblem& problem) const;
};

}  // namespace zarn
