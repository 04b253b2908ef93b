#include "files/input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/printable_text.h"

namespace zarn {

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    if (mapped_)
        ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    released_ = 0;
}

void InputFile::ReleaseBefore(std::size_t offset) {
    if (!mapped_)
        return;
    // Whole pages only, and in steps worth a system call.
    constexpr std::size_t Step = std::size_t{1} << 20;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, size_) / page * page;
    if (end < released_ + Step)
        return;
    ::madvise(const_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

bool InputFile::Open(const std::string& path, std::size_t maxBytes) {
    Close();
    reason_.clear();
    errorNumber_ = 0;
    refused_ = false;
    fileSize_ = 0;
    const auto fail = [this](int error) {
        errorNumber_ = error;
        reason_ = std::strerror(error);
        return false;
    };
    const auto refuse = [this](std::string why) {
        refused_ = true;
        reason_ = std::move(why);
        return false;
    };
    // Not blocking: opening a pipe that nobody writes to must not hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(errno != 0 ? errno : ENOENT);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
    }
    const auto size = static_cast<unsigned long long>(info.st_size);
    fileSize_ = size;
    if (size > maxBytes) {
        ::close(fd);
        return refuse("too large to import (" + std::to_string(size / 1000000) + " MB, at most " +
                      std::to_string(maxBytes / 1000000) + " MB)");
    }
    if (size == 0) {
        ::close(fd);
        return true;
    }
    void* view = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int error = errno;
    ::close(fd);
    if (view == MAP_FAILED)
        return fail(error != 0 ? error : EIO);
    ::madvise(view, static_cast<std::size_t>(size), MADV_SEQUENTIAL);
    data_ = static_cast<const char*>(view);
    size_ = static_cast<std::size_t>(size);
    mapped_ = true;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes, FileReadError* error) {
    InputFile file;
    if (!file.Open(path, maxBytes)) {
        if (error) {
            error->missing = file.ErrorNumber() == ENOENT;
            // The import's wording counts megabytes; these files are far smaller.
            error->reason = file.Refused() && file.FileSize() > maxBytes
                                ? "too large (" + std::to_string(file.FileSize()) + " bytes, at most " +
                                      std::to_string(maxBytes) + ")"
                                : file.Reason();
        }
        return false;
    }
    data.assign(file.Data());
    return true;
}

std::string FileProblemText(std::string_view path, int line, std::string_view reason) {
    std::string text = PrintableText(path);
    if (line > 0)
        text += " line " + std::to_string(line);
    text += ": ";
    text += reason;
    return text;
}

}  // namespace zarn
