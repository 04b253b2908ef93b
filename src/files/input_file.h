#pragma once
// The one way a file is taken in for reading: a read-only view of the bytes of a regular file,
// mapped into memory rather than copied. Folders, devices (/dev/zero), pipes and files larger than
// the caller's limit are refused with a reason, so no reader waits on an endless stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

class InputFile {
  public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` for reading. False when it cannot be opened (Reason() says why: the system's
    // words, "not a regular file", or that it is larger than `maxBytes`).
    bool Open(const std::string& path, std::size_t maxBytes);

    std::string_view Data() const { return {data_, size_}; }
    // Tells the file that the bytes before `offset` have been read: their pages leave the program's
    // memory (a reader that looks back still sees them, read again from the file). Readers call it
    // now and then, so that a large drawing is never held in memory whole.
    void ReleaseBefore(std::size_t offset);
    // Why the last Open failed.
    const std::string& Reason() const { return reason_; }
    // The system's error number of the last failed Open (0 when it refused the file itself).
    int ErrorNumber() const { return errorNumber_; }
    // The last Open failed on the file's kind or size, not on the system.
    bool Refused() const { return refused_; }
    // Bytes of the file last opened (also when it was refused for its size).
    unsigned long long FileSize() const { return fileSize_; }

  private:
    void Close();

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::size_t released_ = 0;  // bytes from the start whose pages were given back
    std::string reason_;
    int errorNumber_ = 0;
    bool refused_ = false;
    unsigned long long fileSize_ = 0;
};

// Most bytes a drawing file may have when the store holds at most `recordLimit` records: a
// generous 64 bytes of file per record. Larger files could not fit however they were read.
constexpr std::size_t MaxInputBytes(std::size_t recordLimit) {
    return recordLimit * 64;
}

// Most bytes of one of the program's own small files (settings, layer colours, extra settings, the
// tool library): they hold a few hundred bytes to a few kilobytes. A larger one is not such a file.
constexpr std::size_t MaxSettingsFileBytes = std::size_t{1} << 20;

// Why ReadWholeFile failed.
struct FileReadError {
    std::string reason;    // the system's words, "not a regular file", "too large: ..."
    bool missing = false;  // there is no such file
};

// Reads the whole file into `data` by InputFile's rule: folders, devices and pipes are refused (a
// pipe nobody writes to would block for ever), and so is a file larger than `maxBytes`. False when
// it cannot be read, with the reason in `error` when it is given.
bool ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes = SIZE_MAX,
                   FileReadError* error = nullptr);

// What to tell the user about one of the program's files: "NAME: REASON", or "NAME line N: REASON"
// when `line` is above 0. The name is made printable.
std::string FileProblemText(std::string_view path, int line, std::string_view reason);

}  // namespace zarn
