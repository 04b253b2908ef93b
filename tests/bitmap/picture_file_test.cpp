#include "bitmap/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace zarn {
namespace {

std::string Le(uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A BMP with a 40-byte header and `pixels` after it, declaring what the arguments say.
std::string Bmp(int32_t w, int32_t h, int bits, uint32_t compression, const std::string& pixels,
                uint32_t dataSize = 0, uint32_t offset = 54) {
    std::string bmp = "BM" + Le(offset + static_cast<uint32_t>(pixels.size()), 4) + Le(0, 4) + Le(offset, 4);
    bmp += Le(40, 4) + Le(static_cast<uint32_t>(w), 4) + Le(static_cast<uint32_t>(h), 4) + Le(1, 2) +
           Le(static_cast<uint32_t>(bits), 2);
    bmp += Le(compression, 4) + Le(dataSize, 4) + Le(2835, 4) + Le(2835, 4) + Le(0, 4) + Le(0, 4);
    bmp.resize(offset, '\0');  // a colour table, where there is one
    return bmp + pixels;
}

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

TEST(PictureTruncation, BmpMustHoldThePixelDataItDeclares) {
    // 3 x 4 pixels of 24 bits: rows of 12 bytes (9 padded to 12), 48 bytes of pixels.
    const std::string rows(48, '\xFF');
    // 8-bit run-length rows of a 4 x 2 picture: a run of 4, end of row, a run of 4, end of picture.
    const std::string runs = Bytes({4, 7, 0, 0, 4, 7, 0, 1});
    struct Case {
        const char* what;
        std::string data;
        bool whole;
    } cases[] = {
        {"whole 24-bit rows", Bmp(3, 4, 24, 0, rows), true},
        {"one byte short", Bmp(3, 4, 24, 0, rows.substr(0, 47)), false},
        {"a row short, rows from the top", Bmp(3, -4, 24, 0, rows.substr(0, 36)), false},
        {"padding counted in every row", Bmp(3, 4, 24, 0, rows.substr(0, 40)), false},
        {"1-bit rows padded to 4 bytes", Bmp(9, 2, 1, 0, std::string(8, '\0'), 0, 62), true},
        {"1-bit rows, last padding missing", Bmp(9, 2, 1, 0, std::string(6, '\0'), 0, 62), false},
        {"32-bit rows with colour masks", Bmp(2, 2, 32, 3, std::string(16, '\0'), 0, 66), true},
        {"data offset beyond the file",
         [] {
             std::string b = Bmp(1, 1, 24, 0, std::string(4, '\0'));
             b[10] = 100;
             return b;
         }(),
         false},
        {"header cut short", Bmp(1, 1, 24, 0, std::string(4, '\0')).substr(0, 30), false},
        {"whole run-length rows", Bmp(4, 2, 8, 1, runs, 8, 1078), true},
        {"runs fill the rows without an end code",
         Bmp(4, 2, 8, 1, runs.substr(0, 6) + Bytes({0, 0}), 8, 1078), true},
        {"runs end before the picture", Bmp(4, 2, 8, 1, runs.substr(0, 4), 4, 1078), false},
        {"fewer coded bytes than declared", Bmp(4, 2, 8, 1, runs, 100, 1078), false},
        {"written-out pixels cut short", Bmp(4, 1, 8, 1, Bytes({0, 4, 1, 2}), 0, 1078), false},
        {"a jump over the rows ends the picture", Bmp(4, 3, 8, 1, Bytes({0, 2, 0, 3}), 4, 1078), true},
    };
    for (const Case& c : cases) {
        const std::string reason = PictureTruncation(c.data);
        EXPECT_EQ(reason.empty(), c.whole) << c.what << ": " << reason;
        if (!c.whole) {
            EXPECT_NE(reason.find("truncated"), std::string::npos) << c.what;
        }
    }
}

TEST(PictureTruncation, JpegMustReachItsEndMarker) {
    const std::string head = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F'});
    // A scan header, then coded data holding a coded 0xFF (FF 00) and a restart marker (FF D0).
    const std::string scan = Bytes({0xFF, 0xDA, 0, 3, 1, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});
    const std::string end = Bytes({0xFF, 0xD9});
    struct Case {
        const char* what;
        std::string data;
        bool whole;
    } cases[] = {
        {"whole", head + scan + end, true},
        {"fill bytes before the end marker", head + scan + Bytes({0xFF, 0xFF}) + end, true},
        {"coded data cut short", head + scan, false},
        {"cut inside the end marker", head + scan + end.substr(0, 1), false},
        {"cut inside a segment", head.substr(0, 6), false},
        {"an end marker inside a segment does not count", head + Bytes({0xFF, 0xE1, 0, 6, 0xFF, 0xD9, 0, 0}),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureTruncation(c.data).empty(), c.whole) << c.what;
}

TEST(PictureTruncation, OtherFilesAreLeftToTheirReaders) {
    for (const std::string& data :
         {std::string(), std::string("B"), std::string("\x89PNG\r\n\x1a\n", 8), std::string("plain text")})
        EXPECT_EQ(PictureTruncation(data), "");
}

TEST(OpenPictureFile, RefusesPipesAndCutShortFiles) {
    test::TempDir dir;
    InputFile file;
    std::string reason;
    test::WriteFile(dir.Path("whole.bmp"), Bmp(1, 1, 24, 0, std::string(4, '\0')));
    EXPECT_TRUE(OpenPictureFile(dir.Path("whole.bmp"), file, reason)) << reason;
    EXPECT_EQ(file.Data().size(), 58u);

    test::WriteFile(dir.Path("cut.bmp"), Bmp(1, 1, 24, 0, std::string(3, '\0')));
    EXPECT_FALSE(OpenPictureFile(dir.Path("cut.bmp"), file, reason));
    EXPECT_NE(reason.find("truncated"), std::string::npos) << reason;

    ASSERT_EQ(::mkfifo(dir.Path("pipe.bmp").c_str(), 0600), 0);
    EXPECT_FALSE(OpenPictureFile(dir.Path("pipe.bmp"), file, reason));
    EXPECT_EQ(reason, "not a regular file");

    EXPECT_FALSE(OpenPictureFile(dir.Path("missing.bmp"), file, reason));
    EXPECT_EQ(reason, "No such file or directory");
}

}  // namespace
}  // namespace zarn
