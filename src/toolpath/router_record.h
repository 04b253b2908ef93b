#pragma once
// The router file (MVS): fixed 20-byte machine commands, five little-endian 32-bit integers each,
// with no header and no trailer. Written for the spooler and read back by the viewer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/safe_file.h"

namespace zarn {

struct RouterRecord {
    int32_t code = 0;
    int32_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const RouterRecord&) const = default;
};

constexpr std::size_t RouterRecordSize = 20;

namespace RouterCode {
constexpr int32_t LayerBegin = 0;
constexpr int32_t PassBegin = 1;
constexpr int32_t JobExtentsXY = 4;
constexpr int32_t JobExtentsZ = 5;
constexpr int32_t RapidMove = 10;
constexpr int32_t HeadUp = 13;
constexpr int32_t HeadDown = 14;
constexpr int32_t LinearMove = 16;
constexpr int32_t ZFeedMove = 17;
constexpr int32_t DrillCycle = 22;
constexpr int32_t TorchOn = 25;
constexpr int32_t LaserMove = 26;  // with coordinates
constexpr int32_t TorchOff = 26;   // with zero operands
constexpr int32_t LaserPower = 27;
constexpr int32_t LaserOff = 28;
constexpr int32_t ArcCW = 30;
constexpr int32_t ArcCCW = 31;
constexpr int32_t ToolChange = 51;
constexpr int32_t Aux1Output = 55;
constexpr int32_t Aux2Output = 56;
constexpr int32_t SpindleOn = 60;
constexpr int32_t SpindleSpeed = 61;
constexpr int32_t LaserSection = 62;
constexpr int32_t LaserSetup = 63;
constexpr int32_t CutterSection = 64;
constexpr int32_t Dwell = 70;
constexpr int32_t ProgramEnd = 72;
constexpr int32_t PreheatOutput = 73;
constexpr int32_t WaitKeypress = 76;
constexpr int32_t SetFeed = 80;
constexpr int32_t LayersEnd = 99;
}  // namespace RouterCode

void PackRouterRecord(const RouterRecord& r, char* out);
RouterRecord UnpackRouterRecord(const char* in);
// Every whole record of the bytes; a trailing partial record is ignored.
std::vector<RouterRecord> ParseRouterFile(std::string_view bytes);

// Where generated records go.
class RouterSink {
public:
    virtual ~RouterSink() = default;
    virtual void Write(const RouterRecord& r) = 0;
};

// Collects records in memory.
class RouterRecordList final : public RouterSink {
public:
    void Write(const RouterRecord& r) override { records.push_back(r); }
    std::vector<RouterRecord> records;
};

// Writes a router file through a safe file write (a temporary file that replaces the target only
// when everything was written), so a failed run never leaves half a file or destroys the old one.
class RouterFileWriter final : public RouterSink {
public:
    // False when the temporary file cannot be created (the reason is in Error()).
    bool Open(const std::string& path);
    void Write(const RouterRecord& r) override;
    // Flushes, closes and renames over the target; false (and nothing replaced) on any failure.
    bool Commit();
    // Gives up: the temporary file goes and the target stays as it was.
    void Abandon();
    int64_t Count() const { return count_; }
    const std::string& Error() const { return file_.Error(); }

private:
    void Flush();

    SafeFileWriter file_;
    int64_t count_ = 0;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace zarn
