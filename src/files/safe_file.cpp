#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace zarn {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t WritebackStep = std::size_t{4} << 20;
constexpr const char* NotARegularFile = "not a regular file";

// The file a name finally stands for: symbolic links are followed (a link to a link too), so that a
// save replaces the file the link points to instead of turning the link into a plain file. A
// dangling link gives the name it points to, which the save then creates.
fs::path FinalTarget(const fs::path& path) {
    fs::path p = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec))
            break;
        const fs::path next = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

// Flushes a folder's entries (the rename) to the disk. Some file systems refuse to sync a folder;
// the file itself is already on the disk then, so that is not a failure.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

fs::path FolderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A short name of its own in `folder` (the target's name may already be as long as the file system
// allows), hidden and unlikely to be taken.
std::string TemporaryName(const fs::path& folder) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = ".zarn-";
    for (int i = 0; i < 8; ++i)
        name += Letters[random() % (sizeof Letters - 1)];
    return (folder / name).string();
}

// Gives the unnamed file open as `fd` a name in `folder`; the name in `name`. False with errno set.
bool LinkUnnamed(int fd, const fs::path& folder, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc the descriptor itself can be linked (a privilege there).
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

}  // namespace

SafeFileWriter::~SafeFileWriter() {
    Abandon();
}

void SafeFileWriter::Fail(int error) {
    Fail(std::strerror(error));
}

void SafeFileWriter::Fail(const char* reason) {
    if (!failed_)
        error_ = reason;
    failed_ = true;
}

bool SafeFileWriter::Open(const std::string& path) {
    Abandon();
    failed_ = false;
    error_.clear();
    // Only a regular file is ever replaced: renaming over a device ("/dev/null"), a pipe or a socket
    // would put a plain file in its place. A name that does not exist yet (or a link to one) is made.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Fail(EISDIR);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            Fail(NotARegularFile);
            return false;
        }
    } else if (errno != ENOENT) {
        Fail(errno);  // a loop of links, a folder that is a file, no access
        return false;
    }
    const fs::path target = FinalTarget(path);
    std::error_code ec;
    if (target.filename().empty() || fs::is_directory(target, ec)) {
        Fail(EISDIR);
        return false;
    }
    const fs::path folder = FolderOf(target);
    // An unnamed file where the file system has them: a writer killed half-way leaves nothing.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string pattern = (folder / ".zarn-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0)
            tempPath_ = name.data();
    }
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    target_ = target.string();
    written_ = started_ = 0;
    return true;
}

bool SafeFileWriter::Write(const char* data, std::size_t size) {
    if (fd_ < 0 || failed_)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::size_t>(n);
    }
    // Start writing what has piled up to the disk while the caller goes on producing, so that the
    // flush before the rename has little left to wait for.
    if (written_ - started_ >= WritebackStep) {
        ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                          SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
    return true;
}

bool SafeFileWriter::Commit() {
    if (fd_ < 0) {
        if (!failed_)
            Fail(EBADF);
        return false;
    }
    if (!failed_) {
        // Keep the owner and permissions of a file being replaced (the owner where this process may
        // give it; the mode after that, since a change of owner clears set-id bits); a new one gets
        // the usual mode less the umask.
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0) {
            if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
                ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
                // Not this process's to give: the file becomes its own, as a new file would.
            }
            ::fchmod(fd_, st.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd_, 0666 & ~mask);
        }
        // On the disk before the rename: a crash then leaves the old file or the new one, never an
        // empty one under the target's name.
        if (::fsync(fd_) != 0)
            Fail(errno);
    }
    // The unnamed file gets its temporary name only now, and is renamed over the target at once.
    if (!failed_ && tempPath_.empty() && !LinkUnnamed(fd_, FolderOf(target_), tempPath_)) {
        Fail(errno);
        tempPath_.clear();
    }
    if (::close(fd_) != 0)
        Fail(errno);
    fd_ = -1;
    if (!failed_ && std::rename(tempPath_.c_str(), target_.c_str()) != 0)
        Fail(errno);
    if (failed_) {
        if (!tempPath_.empty())
            ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return false;
    }
    tempPath_.clear();
    SyncFolder(FolderOf(target_));
    return true;
}

void SafeFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool ReplaceFileContents(const std::string& path, std::string_view data, std::string* reason) {
    SafeFileWriter file;
    const bool ok = file.Open(path) && file.Write(data) && file.Commit();
    if (!ok && reason)
        *reason = file.Error();
    return ok;
}

bool CopyFileSafely(const std::string& from, const std::string& to, std::string* reason) {
    InputFile source;
    if (!source.Open(from, SIZE_MAX)) {
        if (reason)
            *reason = source.Reason();
        return false;
    }
    return ReplaceFileContents(to, source.Data(), reason);
}

}  // namespace zarn
