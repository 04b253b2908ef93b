#pragma once
// Reading whole files and replacing files without ever leaving a half-written one behind.

#include <cstddef>
#include <string>
#include <string_view>

#include "files/input_file.h"  // ReadWholeFile

namespace zarn {

// Writes a file in full as an unnamed file in the target's folder (a named hidden one where the file
// system has no unnamed files), flushes it to the disk, names it and renames it over the target only
// when everything was written, so a failed, abandoned or killed write keeps the previous file and
// leaves nothing behind. A target that is a symbolic link stays a link: the file it points to is
// replaced. Only regular files are replaced: a device, a pipe, a folder or a loop of links is
// refused. Every failure leaves the reason in Error() ("No space left on device").
class SafeFileWriter {
  public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    // An uncommitted writer removes its temporary file (also when an exception unwinds past it).
    ~SafeFileWriter();

    // False when the target is refused or the temporary file cannot be created.
    bool Open(const std::string& path);
    // False once any write has failed; later writes are ignored.
    bool Write(const char* data, std::size_t size);
    bool Write(std::string_view data) { return Write(data.data(), data.size()); }
    // Flushes to the disk, closes and renames over the target; false (nothing replaced) on any failure.
    bool Commit();
    // Gives up: the temporary file is removed and the target left as it was.
    void Abandon();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

  private:
    void Fail(int error);
    void Fail(const char* reason);

    std::string target_, error_;
    std::string tempPath_;  // the temporary's name once it has one
    int fd_ = -1;
    bool failed_ = false;
    std::size_t written_ = 0;  // bytes written so far
    std::size_t started_ = 0;  // bytes whose writing to the disk has been started
};

// Replaces the file with `data` through a SafeFileWriter. False on any failure, with the reason in
// `reason` when it is given.
bool ReplaceFileContents(const std::string& path, std::string_view data, std::string* reason = nullptr);

// Copies the bytes of `from` (read through InputFile) over `to` through ReplaceFileContents: `to` is
// the whole copy or stays as it was, and nothing else is left behind. A new file gets the usual mode
// less the umask, a replaced one keeps its own. False on any failure, with the reason in `reason`
// when it is given.
bool CopyFileSafely(const std::string& from, const std::string& to, std::string* reason = nullptr);

}  // namespace zarn
