#pragma once
// The interface between the command-line tool and its picture reader, a small module loaded only when a
// picture is read, so that commands without pictures never load the GUI libraries. Plain C, so that
// the two sides need share nothing else.

#include <cstddef>
#include <cstdint>

extern "C" {

struct ZarnPictureRequest {
    void* context;
    // Asked with the size of the picture, before and after decoding; zero stops the load as too large.
    int (*sizeAllowed)(void* context, int width, int height);
    // Room for width * height pixels, rows from the top, each 0xAARRGGBB (not premultiplied).
    uint32_t* (*pixels)(void* context, int width, int height);
    // Why the picture cannot be read.
    void (*error)(void* context, const char* text);
};

// Decodes the `size` bytes of a picture file at `data` (read and checked by the caller).
// 0 read, 1 too large, 2 cannot be read (told through `error`).
using ZarnReadPictureFunction = int (*)(const char* data, size_t size, const ZarnPictureRequest* request);
}

namespace zarn::cli {

enum PictureStatus : int { PictureRead = 0, PictureTooLarge = 1, PictureUnreadable = 2 };

// The module's file name, looked for beside the executable, and the name of its one function.
constexpr const char* PictureModuleName = "zarncam-pictures.so";
constexpr const char* PictureReadSymbol = "zarn_read_picture_data";

}  // namespace zarn::cli
