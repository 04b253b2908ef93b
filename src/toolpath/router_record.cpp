#include "toolpath/router_record.h"

#include "core/byte_order.h"

namespace zarn {

namespace {
constexpr std::size_t BufferSize = 1 << 20;
}  // namespace

void PackRouterRecord(const RouterRecord& r, char* out) {
    PutInt32LE(out, r.code);
    PutInt32LE(out + 4, r.a);
    PutInt32LE(out + 8, r.b);
    PutInt32LE(out + 12, r.c);
    PutInt32LE(out + 16, r.d);
}

RouterRecord UnpackRouterRecord(const char* in) {
    return {GetInt32LE(in), GetInt32LE(in + 4), GetInt32LE(in + 8), GetInt32LE(in + 12), GetInt32LE(in + 16)};
}

std::vector<RouterRecord> ParseRouterFile(std::string_view bytes) {
    std::vector<RouterRecord> out;
    out.reserve(bytes.size() / RouterRecordSize);
    for (std::size_t at = 0; at + RouterRecordSize <= bytes.size(); at += RouterRecordSize)
        out.push_back(UnpackRouterRecord(bytes.data() + at));
    return out;
}

bool RouterFileWriter::Open(const std::string& path) {
    count_ = 0;
    used_ = 0;
    if (!file_.Open(path)) return false;
    buffer_.resize(BufferSize);
    return true;
}

void RouterFileWriter::Write(const RouterRecord& r) {
    if (!file_.IsOpen()) return;
    if (used_ + RouterRecordSize > buffer_.size()) Flush();
    PackRouterRecord(r, buffer_.data() + used_);
    used_ += RouterRecordSize;
    ++count_;
}

void RouterFileWriter::Flush() {
    file_.Write(buffer_.data(), used_);
    used_ = 0;
}

bool RouterFileWriter::Commit() {
    if (!file_.IsOpen()) return false;
    Flush();
    buffer_.clear();
    buffer_.shrink_to_fit();
    return file_.Commit();
}

}  // namespace zarn

namespace zarn {

void RouterFileWriter::Abandon() {
    file_.Abandon();
    buffer_.clear();
    buffer_.shrink_to_fit();
    used_ = 0;
}

}  // namespace zarn
