#include "files/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "support/test_support.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

int Entries(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(SafeFile, ReplacesContentsAndKeepsThePermissions) {
    test::TempDir dir;
    const std::string path = dir.Path("a.txt");
    test::WriteFile(path, "old");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(ReplaceFileContents(path, "new contents"));
    EXPECT_EQ(test::ReadFile(path), "new contents");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), 1);
}

// Saving through a link replaces the file it points to; the link stays a link.
TEST(SafeFile, SymbolicLinksKeepPointingAtTheNewFile) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "real");
    test::WriteFile(dir.Path("real/job.mvf"), "old");
    fs::create_symlink("real/job.mvf", dir.path() / "link.mvf");            // relative to the link's folder
    fs::create_symlink(dir.path() / "link.mvf", dir.path() / "again.mvf");  // a link to the link
    ASSERT_TRUE(ReplaceFileContents(dir.Path("again.mvf"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.mvf"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "again.mvf"));
    EXPECT_EQ(test::ReadFile(dir.Path("real/job.mvf")), "new");
    EXPECT_EQ(Entries(dir.path() / "real"), 1);
    // A dangling link: the file it names is created.
    fs::create_symlink("real/later.mvf", dir.path() / "dangling.mvf");
    ASSERT_TRUE(ReplaceFileContents(dir.Path("dangling.mvf"), "made"));
    EXPECT_EQ(test::ReadFile(dir.Path("real/later.mvf")), "made");
}

TEST(SafeFile, NamesUpToTheFileSystemLimit) {
    test::TempDir dir;
    const std::string name(255, 'n');
    ASSERT_TRUE(ReplaceFileContents(dir.Path(name), "long"));
    EXPECT_EQ(test::ReadFile(dir.Path(name)), "long");
    EXPECT_EQ(Entries(dir.path()), 1);
}

TEST(SafeFile, FailuresNameTheReasonAndLeaveNothingBehind) {
    test::TempDir dir;
    std::string reason;
    EXPECT_FALSE(ReplaceFileContents(dir.Path("missing/a.txt"), "x", &reason));
    EXPECT_EQ(reason, "No such file or directory");
    fs::create_directory(dir.path() / "folder");
    reason.clear();
    EXPECT_FALSE(ReplaceFileContents(dir.Path("folder"), "x", &reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_FALSE(ReplaceFileContents(dir.Path(std::string(256, 'n')), "x", &reason));
    EXPECT_EQ(reason, "File name too long");
    EXPECT_EQ(Entries(dir.path()), 1);
}

// A writer given up, or left by an exception, removes its temporary file and keeps the old file.
TEST(SafeFile, InterruptedWriterRemovesItsTemporaryFile) {
    test::TempDir dir;
    const std::string path = dir.Path("keep.mvf");
    test::WriteFile(path, "keep");
    try {
        SafeFileWriter file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Write("half of it"));
        EXPECT_EQ(Entries(dir.path()), 2);
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Entries(dir.path()), 1);
    EXPECT_EQ(test::ReadFile(path), "keep");

    SafeFileWriter file;
    ASSERT_TRUE(file.Open(path));
    file.Write("x");
    file.Abandon();
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(Entries(dir.path()), 1);
    EXPECT_EQ(test::ReadFile(path), "keep");
}

}  // namespace
}  // namespace zarn
