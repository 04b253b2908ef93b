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
#include <vector>

namespace zarn {

namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::string& data) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    data.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(data.data(), size))
        return false;
    return true;
}

namespace {

constexpr std::size_t WritebackStep = std::size_t{4} << 20;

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

}  // namespace

SafeFileWriter::~SafeFileWriter() {
    Abandon();
}

void SafeFileWriter::Fail(int error) {
    if (!failed_)
        error_ = std::strerror(error);
    failed_ = true;
}

bool SafeFileWriter::Open(const std::string& path) {
    Abandon();
    failed_ = false;
    error_.clear();
    const fs::path target = FinalTarget(path);
    std::error_code ec;
    if (target.filename().empty() || fs::is_directory(target, ec)) {
        Fail(EISDIR);
        return false;
    }
    // A short name of its own: the target's name may already be as long as the file system allows.
    std::string pattern = (FolderOf(target) / ".zarn-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    target_ = target.string();
    tempPath_ = name.data();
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
        // Keep the permissions of a file being replaced; a new one gets the usual mode less the umask.
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0) {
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
    if (::close(fd_) != 0)
        Fail(errno);
    fd_ = -1;
    if (!failed_ && std::rename(tempPath_.c_str(), target_.c_str()) != 0)
        Fail(errno);
    if (failed_) {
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

}  // namespace zarn
