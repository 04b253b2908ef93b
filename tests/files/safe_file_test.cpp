#include "files/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/read_only_folder.h"
#include "support/test_support.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

int Entries(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

// Whether the folder's file system has unnamed files; without them a temporary has a name while it
// is written.
bool HasUnnamedFiles(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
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
        EXPECT_EQ(Entries(dir.path()), HasUnnamedFiles(dir.path()) ? 1 : 2);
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

// Renaming over anything but a regular file would put a plain file in the place of a device (as root,
// "-o /dev/null" replaced the system's), a pipe or a link; such targets are refused and left alone.
TEST(SafeFile, OnlyRegularFilesAreReplaced) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir.path() / "null");
    fs::create_symlink("loop-b", dir.path() / "loop-a");
    fs::create_symlink("loop-a", dir.path() / "loop-b");
    fs::create_symlink("self", dir.path() / "self");
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {{"pipe", "not a regular file"},
                          {"null", "not a regular file"},
                          {"loop-a", "Too many levels of symbolic links"},
                          {"self", "Too many levels of symbolic links"},
                          {"loop-a/inside", "Too many levels of symbolic links"}};
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(ReplaceFileContents(dir.Path(c.name), "x", &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    EXPECT_EQ(fs::status(dir.path() / "pipe").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    for (const char* link : {"null", "loop-a", "loop-b", "self"})
        EXPECT_TRUE(fs::is_symlink(dir.path() / link)) << link;
    EXPECT_EQ(Entries(dir.path()), 5);
}

// A writer killed (kill -9) at any point before the rename leaves the old file and no temporary.
TEST(SafeFile, KilledWriterLeavesNothingBehind) {
    for (const std::size_t before : {std::size_t{0}, std::size_t{1} << 20, std::size_t{12} << 20}) {
        test::TempDir dir;
        const std::string path = dir.Path("job.mvf");
        test::WriteFile(path, "keep");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeFileWriter file;
            const std::string block(before, 'x');
            const bool ok = file.Open(path) && file.Write(block);
            const char state = ok ? 'w' : 'f';
            if (::write(ready[1], &state, 1) != 1)
                ::_exit(1);
            for (;;) ::pause();  // mid-write until killed
        }
        ::close(ready[1]);
        char state = 0;
        EXPECT_EQ(::read(ready[0], &state, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(state, 'w') << before;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(test::ReadFile(path), "keep") << before;
        EXPECT_EQ(Entries(dir.path()), HasUnnamedFiles(dir.path()) ? 1 : 2) << before;
    }
}

// A write that fails half-way (a full disk; here the file size limit) keeps the old file whole and
// names the reason.
TEST(SafeFile, FailedWriteKeepsTheOldFile) {
    test::TempDir dir;
    const std::string path = dir.Path("job.mvf");
    test::WriteFile(path, "keep");
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const bool ok = ReplaceFileContents(path, std::string(10000, 'x'), &reason);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(test::ReadFile(path), "keep");
    EXPECT_EQ(Entries(dir.path()), 1);
}

// A copy is the whole source under the target's name, or nothing: a copy that fails leaves no part of
// itself (no temporary, no half file) and names the reason.
TEST(CopyFileSafely, CopiesWholeOrLeavesNothingBehind) {
    test::TempDir dir;
    const std::string source = dir.Path("starter.cfg");
    test::WriteFile(source, std::string(100000, 's'));
    ASSERT_TRUE(CopyFileSafely(source, dir.Path("copy.cfg")));
    EXPECT_EQ(test::ReadFile(dir.Path("copy.cfg")), std::string(100000, 's'));
    // An existing target is replaced whole.
    test::WriteFile(dir.Path("old.cfg"), "old contents, longer than the new");
    test::WriteFile(source, "new");
    ASSERT_TRUE(CopyFileSafely(source, dir.Path("old.cfg")));
    EXPECT_EQ(test::ReadFile(dir.Path("old.cfg")), "new");
    EXPECT_EQ(Entries(dir.path()), 3);

    std::string reason;
    EXPECT_FALSE(CopyFileSafely(dir.Path("missing.cfg"), dir.Path("never.cfg"), &reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(CopyFileSafely(dir.path().string(), dir.Path("never.cfg"), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(Entries(dir.path()), 3);
}

TEST(CopyFileSafely, TargetInAReadOnlyFolderLeavesNothingBehind) {
    test::TempDir dir;
    const std::string source = dir.Path("starter.cfg");
    test::WriteFile(source, "starter");
    const test::ReadOnlyFolder locked(dir.path(), dir.path() / "locked");
    if (!locked.Works())
        GTEST_SKIP() << "writes into a read-only folder cannot be refused here";
    std::string reason;
    EXPECT_FALSE(CopyFileSafely(source, dir.Path("locked/starter.cfg"), &reason));
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(locked.Entries(), 0);
}

}  // namespace
}  // namespace zarn
