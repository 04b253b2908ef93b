#pragma once
// Picture files as the bitmap window and the command line take them in: read through the one
// input-file rule (no devices, pipes or folders) and checked to be whole before a picture reader
// sees them. Picture readers fill the rows a cut-short BMP or JPEG lacks with black or grey, which
// the laser would burn at full or half power; such files are refused here instead.

#include <cstddef>
#include <string>
#include <string_view>

#include "files/input_file.h"

namespace zarn {

// Largest picture file taken in: far above any picture within the size limit.
constexpr std::size_t MaxPictureBytes = std::size_t{256} << 20;

// Opens `path` through `file` and checks that the picture is whole. False with the reason (the
// file's name not included) when it cannot be opened or is cut short.
bool OpenPictureFile(const std::string& path, InputFile& file, std::string& reason);

// Why the picture in `data` is cut short, or empty when it is whole. A BMP must hold the pixel
// data its header declares (rows x stride after the data offset, or the compressed runs up to
// their end); a JPEG must reach its end marker. Other kinds are left to their readers.
std::string PictureTruncation(std::string_view data);

}  // namespace zarn
