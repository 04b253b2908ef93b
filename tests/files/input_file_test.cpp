#include "files/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/text_lines.h"
#include "support/test_support.h"

namespace zarn {
namespace {

TEST(InputFile, GivesTheBytesOfARegularFile) {
    test::TempDir dir;
    const std::string path = dir.Path("a.txt");
    test::WriteFile(path, std::string("line\r\n\0binary", 13));
    InputFile file;
    ASSERT_TRUE(file.Open(path, 1000));
    EXPECT_EQ(file.Data(), std::string_view("line\r\n\0binary", 13));

    test::WriteFile(path, "");
    ASSERT_TRUE(file.Open(path, 1000));
    EXPECT_TRUE(file.Data().empty());
}

// Giving back what was read frees memory only: the bytes read the same afterwards, at any offset.
TEST(InputFile, BytesReadAlikeAfterTheirPagesAreGivenBack) {
    test::TempDir dir;
    const std::string path = dir.Path("big.txt");
    std::string text;
    for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) text += std::to_string(i) + "\n";
    test::WriteFile(path, text);
    InputFile file;
    ASSERT_TRUE(file.Open(path, text.size()));
    for (const std::size_t offset :
         {std::size_t{0}, std::size_t{4095}, std::size_t{3} << 20, text.size(), text.size() + 100}) {
        file.ReleaseBefore(offset);
        EXPECT_EQ(file.Data(), text) << offset;
    }
    test::WriteFile(path, "");
    ASSERT_TRUE(file.Open(path, 10));
    file.ReleaseBefore(100);  // nothing mapped: nothing to give back
    EXPECT_TRUE(file.Data().empty());
}

TEST(InputFile, RefusesWhatIsNoFileAndSaysWhy) {
    test::TempDir dir;
    const std::string fifo = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.Path("big");
    test::WriteFile(big, std::string(2001, 'x'));
    const struct {
        std::string path;
        bool refused;
        std::string reason;
    } cases[] = {
        {"/dev/zero", true, "not a regular file"},
        {fifo, true, "not a regular file"},  // nobody writes to it: must not wait
        {dir.path().string(), true, "a folder, not a file"},
        {big, true, "too large to import (0 MB, at most 0 MB)"},
        {dir.Path("missing"), false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        InputFile file;
        EXPECT_FALSE(file.Open(c.path, 2000)) << c.path;
        EXPECT_EQ(file.Refused(), c.refused) << c.path;
        EXPECT_EQ(file.Reason(), c.reason) << c.path;
        EXPECT_TRUE(file.Data().empty()) << c.path;
    }
}

// The program's own files are read whole by the same rule, with a limit: a pipe nobody writes to
// (a settings file made a FIFO) is refused at once instead of blocking the start for ever.
TEST(ReadWholeFile, ReadsOnlyRegularFilesWithinTheLimit) {
    test::TempDir dir;
    const std::string fifo = dir.Path("Zarncam.cfg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::WriteFile(dir.Path("small"), "abcd");
    test::WriteFile(dir.Path("big"), "abcde");
    test::WriteFile(dir.Path("empty"), "");
    const struct {
        std::string path;
        bool read;
        std::string reason;
        bool missing;
        std::string data;
    } cases[] = {
        {dir.Path("small"), true, "", false, "abcd"},
        {dir.Path("empty"), true, "", false, ""},
        {dir.Path("big"), false, "too large (5 bytes, at most 4)", false, ""},
        {fifo, false, "not a regular file", false, ""},
        {"/dev/zero", false, "not a regular file", false, ""},
        {dir.path().string(), false, "a folder, not a file", false, ""},
        {dir.Path("missing"), false, "No such file or directory", true, ""},
    };
    for (const auto& c : cases) {
        std::string data = "stale";
        FileReadError error;
        EXPECT_EQ(ReadWholeFile(c.path, data, 4, &error), c.read) << c.path;
        EXPECT_EQ(error.reason, c.reason) << c.path;
        EXPECT_EQ(error.missing, c.missing) << c.path;
        if (c.read) {
            EXPECT_EQ(data, c.data) << c.path;
        }
    }
}

TEST(FileProblemText, NamesTheFileMadePrintableAndTheLine) {
    EXPECT_EQ(FileProblemText("Zarncam.cfg", 0, "No such file or directory"),
              "Zarncam.cfg: No such file or directory");
    EXPECT_EQ(FileProblemText("dir/a\nb.cfg", 12, "ends here"), "dir/a\\x0Ab.cfg line 12: ends here");
}

TEST(TextCursor, LinesAsViewsWithCarriageReturnsDropped) {
    TextCursor in("a\r\nb\rc\nlast");
    std::string scratch;
    std::string_view line;
    std::vector<std::string> lines;
    while (in.NextLine(line, scratch)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "bc", "last"}));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(in.LineNumber(), 3);
}

TEST(TextCursor, ControlEndedLinesOfExchangeFiles) {
    // Any character below 13 ends a line; carriage returns vanish wherever they are.
    TextCursor in("10\tx\r\n  20\r\r\nva\rl\n");
    std::string scratch;
    std::string_view line;
    std::vector<std::string> lines;
    while (in.NextControlEndedLine(line, scratch)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"10", "x", "  20", "val"}));
}

TEST(TextCursor, AnErrorSticksAndKeepsItsLine) {
    TextCursor in("one\ntwo\nthree\n");
    std::string line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(in.LineNumber(), 2);
    EXPECT_EQ(in.Remaining(), 10u);
    in.Fail("bad thing");
    in.Fail("later thing");
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Error(), "bad thing");
    EXPECT_EQ(in.ErrorLine(), 2);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(in.ReadLine(line));
    EXPECT_EQ(in.Get(), TextCursor::End);
    int32_t v;
    EXPECT_FALSE(in.ReadInt(v));
}

TEST(TextCursor, LineNumbersCountedOnDemand) {
    TextCursor in("a\nb\nc\nd");
    EXPECT_EQ(in.LineNumberAt(4), 3);
    EXPECT_EQ(in.LineNumberAt(1), 1);  // earlier than asked before
    EXPECT_EQ(in.LineNumberAt(100), 4);
}

}  // namespace
}  // namespace zarn
