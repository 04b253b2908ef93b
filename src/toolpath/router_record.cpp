#include "toolpath/router_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace zarn {

namespace {
void Put32(char* out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>((u >> 8) & 0xFF);
    out[2] = static_cast<char>((u >> 16) & 0xFF);
    out[3] = static_cast<char>((u >> 24) & 0xFF);
}
int32_t Get32(const char* in) {
    const auto b = [in](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(in[i])); };
    return static_cast<int32_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}
constexpr std::size_t BufferSize = 1 << 20;
}  // namespace

void PackRouterRecord(const RouterRecord& r, char* out) {
    Put32(out, r.code);
    Put32(out + 4, r.a);
    Put32(out + 8, r.b);
    Put32(out + 12, r.c);
    Put32(out + 16, r.d);
}

RouterRecord UnpackRouterRecord(const char* in) {
    return {Get32(in), Get32(in + 4), Get32(in + 8), Get32(in + 12), Get32(in + 16)};
}

std::vector<RouterRecord> ParseRouterFile(std::string_view bytes) {
    std::vector<RouterRecord> out;
    out.reserve(bytes.size() / RouterRecordSize);
    for (std::size_t at = 0; at + RouterRecordSize <= bytes.size(); at += RouterRecordSize)
        out.push_back(UnpackRouterRecord(bytes.data() + at));
    return out;
}

RouterFileWriter::~RouterFileWriter() { Abandon(); }

bool RouterFileWriter::Open(const std::string& path) {
    Abandon();
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (target.filename().empty() || fs::is_directory(target, ec)) return false;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) return false;
    path_ = path;
    tempPath_ = name.data();
    failed_ = false;
    count_ = 0;
    buffer_.resize(BufferSize);
    used_ = 0;
    return true;
}

void RouterFileWriter::Write(const RouterRecord& r) {
    if (fd_ < 0) return;
    if (used_ + RouterRecordSize > buffer_.size()) Flush();
    PackRouterRecord(r, buffer_.data() + used_);
    used_ += RouterRecordSize;
    ++count_;
}

void RouterFileWriter::Flush() {
    const char* p = buffer_.data();
    std::size_t left = used_;
    while (!failed_ && left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
        } else {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    used_ = 0;
}

bool RouterFileWriter::Commit() {
    if (fd_ < 0) return false;
    Flush();
    // Keep the permissions of a file being replaced; a new one gets the usual mode less the umask.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    if (!failed_ && std::rename(tempPath_.c_str(), path_.c_str()) != 0) failed_ = true;
    if (failed_) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    buffer_.clear();
    buffer_.shrink_to_fit();
    return !failed_;
}

void RouterFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(tempPath_.c_str());
    }
    tempPath_.clear();
}

}  // namespace zarn
