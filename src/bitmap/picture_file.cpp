#include "bitmap/picture_file.h"

#include <cstdint>
#include <cstdlib>

#include "core/byte_order.h"

namespace zarn {

namespace {

std::string CutShort(std::size_t have, std::size_t need) {
    return "the picture is truncated (the file has " + std::to_string(have) +
           " bytes, its pixel data needs " + std::to_string(need) + ")";
}

uint16_t U16(std::string_view d, std::size_t at) {
    return static_cast<uint16_t>(GetInt16LE(d.data() + at));
}

// Run-length coded rows (compression 1: one byte a pixel, 2: half a byte): the runs must reach
// the end-of-picture code or fill every row before the data ends.
bool RunsComplete(std::string_view runs, int64_t rows, bool fourBit) {
    std::size_t at = 0;
    int64_t row = 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(runs[i]); };
    while (row < rows) {
        if (at + 2 > runs.size())
            return false;
        const unsigned count = byte(at), code = byte(at + 1);
        at += 2;
        if (count != 0)
            continue;  // a run of `count` pixels of one value
        if (code == 0) {
            ++row;  // end of a row
        } else if (code == 1) {
            return true;  // end of the picture
        } else if (code == 2) {
            if (at + 2 > runs.size())
                return false;
            row += byte(at + 1);  // a jump right and up
            at += 2;
        } else {
            // `code` pixels written out, padded to a whole 16-bit word.
            const std::size_t bytes = fourBit ? (code + 1) / 2 : code;
            at += (bytes + 1) / 2 * 2;
        }
    }
    return true;
}

std::string BmpTruncation(std::string_view d) {
    constexpr std::size_t FileHeader = 14;
    if (d.size() < FileHeader + 4)
        return CutShort(d.size(), FileHeader + 4);
    const uint32_t offset = GetUInt32LE(d.data() + 10);
    const uint32_t infoSize = GetUInt32LE(d.data() + 14);
    if (infoSize < 12 || infoSize > 1024)
        return {};  // not a header this check knows: the reader decides
    if (d.size() < FileHeader + infoSize)
        return CutShort(d.size(), FileHeader + infoSize);
    int64_t width = 0, height = 0;
    unsigned bits = 0;
    uint32_t compression = 0, dataSize = 0;
    if (infoSize == 12) {
        width = U16(d, 18);
        height = U16(d, 20);
        bits = U16(d, 24);
    } else {
        if (infoSize < 20)
            return {};
        width = GetInt32LE(d.data() + 18);
        height =
            std::llabs(static_cast<long long>(GetInt32LE(d.data() + 22)));  // negative: rows from the top
        bits = U16(d, 28);
        compression = GetUInt32LE(d.data() + 30);
        dataSize = infoSize >= 24 ? GetUInt32LE(d.data() + 34) : 0;
    }
    if (width <= 0 || height <= 0 || bits > 64)
        return {};  // no picture the reader takes
    if (offset > d.size())
        return CutShort(d.size(), offset);
    const std::string_view pixels = d.substr(offset);
    switch (compression) {
        case 0:  // plain rows
        case 3:  // plain rows, colour masks in the header
        case 6: {
            const auto stride = static_cast<uint64_t>((width * bits + 31) / 32 * 4);
            // Compared by division, so that no product overflows.
            if (stride != 0 && static_cast<uint64_t>(height) > pixels.size() / stride) {
                const double need = static_cast<double>(offset) + static_cast<double>(stride) * height;
                return CutShort(d.size(), static_cast<std::size_t>(need));
            }
            return {};
        }
        case 1:
        case 2:
            if (dataSize > pixels.size())
                return CutShort(d.size(), std::size_t{offset} + dataSize);
            if (!RunsComplete(pixels, height, compression == 2))
                return "the picture is truncated (its run-length coded rows end before the picture does)";
            return {};
        default:
            // Embedded JPEG or PNG, or codings the reader refuses: at least the declared bytes.
            if (dataSize > pixels.size())
                return CutShort(d.size(), std::size_t{offset} + dataSize);
            return {};
    }
}

// Walks the marker segments and the coded scans; the file must reach its end marker.
std::string JpegTruncation(std::string_view d) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
    const std::string missing = "the picture is truncated (its coded data ends before the end marker)";
    std::size_t at = 2;
    for (;;) {
        while (at < d.size() && byte(at) != 0xFF) ++at;  // stray bytes between segments
        while (at < d.size() && byte(at) == 0xFF) ++at;  // fill bytes
        if (at >= d.size())
            return missing;
        const unsigned marker = byte(at++);
        if (marker == 0xD9)
            return {};
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // markers without a length
        if (at + 2 > d.size())
            return missing;
        const std::size_t length = (std::size_t{byte(at)} << 8) | byte(at + 1);
        if (length < 2)
            return {};  // broken: the reader refuses it
        if (at + length > d.size())
            return missing;
        at += length;
        if (marker == 0xDA) {
            // Coded data: 0xFF is followed by 0 (a coded 0xFF) or a restart marker, until a real marker.
            while (at + 1 < d.size() &&
                   !(byte(at) == 0xFF && byte(at + 1) != 0 && (byte(at + 1) < 0xD0 || byte(at + 1) > 0xD7)))
                ++at;
            if (at + 1 >= d.size())
                return missing;
        }
    }
}

}  // namespace

std::string PictureTruncation(std::string_view data) {
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return BmpTruncation(data);
    if (data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
        static_cast<unsigned char>(data[1]) == 0xD8 && static_cast<unsigned char>(data[2]) == 0xFF)
        return JpegTruncation(data);
    return {};
}

bool OpenPictureFile(const std::string& path, InputFile& file, std::string& reason) {
    if (!file.Open(path, MaxPictureBytes)) {
        reason = file.Reason();
        return false;
    }
    reason = PictureTruncation(file.Data());
    return reason.empty();
}

}  // namespace zarn
