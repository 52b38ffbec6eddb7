// The TIFF reader's decoders and colour conversions on their own: PackBits
// and LZW on hand-made code streams, CMYK and L*a*b* on fixed values.
#include "core/MessageTable.h"
#include "raster/tiff/reader/PackBits.h"
#include "raster/tiff/reader/TiffColor.h"
#include "raster/tiff/reader/TiffLzw.h"
#include "raster/tiff/reader/TiffReader.h"
#include "raster/tiff/reader/TiffReaderMessages.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Fills the buffer with 0xEE, so a byte the decoder counts as written but never writes would show
// up. It then cuts the buffer to the count PackBitsDecode returns, so only the bytes produced are
// compared.
Bytes UnpackBits(const Bytes& source, size_t destSize) {
    Bytes dest(destSize, 0xEE);
    dest.resize(size_t(PackBitsDecode(source.data(), dest.data(), int64_t(source.size()), int64_t(destSize))));
    return dest;
}

TEST(PackBits, DecodesControlBytes) {
    struct TCase {
        const char* Name;
        Bytes Source;
        size_t DestSize;
        Bytes Expected;
    };
    // The expected outputs follow the signed control byte n: 0 to 127 copies the next n + 1 bytes,
    // -1 to -127 repeats the next byte 1 - n times, and -128 does nothing. So 0xFD (-3) gives four
    // 3s. In the size case, 0xFD gives four 6s and 0x01 would copy 7 and 8, but the 5-byte
    // destination keeps only the 7.
    const TCase cases[] = {
        {"zero copies one byte", {0x00, 7}, 8, {7}},
        {"literal run", {0x02, 1, 2, 3}, 8, {1, 2, 3}},
        {"-1 repeats twice", {0xFF, 9}, 8, {9, 9}},
        {"-127 repeats 128 times", {0x81, 5}, 200, Bytes(128, 5)},
        {"-128 is skipped", {0x80, 0x00, 4, 0x80}, 8, {4}},
        {"runs one after the other", {0x01, 1, 2, 0xFD, 3, 0x00, 4}, 8, {1, 2, 3, 3, 3, 3, 4}},
        {"output stops at the destination size", {0xFD, 6, 0x01, 7, 8}, 5, {6, 6, 6, 6, 7}},
        {"empty source", {}, 8, {}},
    };
    for (const TCase& c : cases) EXPECT_EQ(UnpackBits(c.Source, c.DestSize), c.Expected) << c.Name;
}

TEST(PackBits, RunsPastTheSourceAreErrors) {
    // Each source ends before its last run is complete: 0x03 needs four literal bytes and has two,
    // 0x7F needs 128, and 0xFE has no byte to repeat. In the last one, after the good 0x00 run,
    // 0x02 needs three bytes and has one. The 300-byte destination is large enough that only the
    // source can run out.
    const Bytes cases[] = {{0x03, 1, 2}, {0x7F}, {0xFE}, {0x00, 5, 0x02, 1}};
    for (const Bytes& source : cases) {
        // A heap block of exactly the source's size: a read past it is caught.
        auto* block = new uint8_t[source.size()];
        std::copy(source.begin(), source.end(), block);
        Bytes dest(300);
        EXPECT_THROW(PackBitsDecode(block, dest.data(), int64_t(source.size()), int64_t(dest.size())),
                     EGraphicFormat);
        delete[] block;
    }
}

// Codes packed most significant bit first, each with its width.
Bytes PackCodes(const std::vector<std::pair<int, int>>& codes) {
    Bytes out;
    uint32_t buffer = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        // Fewer than 8 bits stay pending between codes, so a 9- or 10-bit code never pushes needed
        // bits out of 32. For example, Clear (256) alone makes 9 pending bits, emits 0x80 and
        // keeps 1.
        buffer = buffer << width | uint32_t(code);
        bits += width;
        while (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(buffer >> bits));
        }
    }
    // The last partial byte is filled with zero bits on the right.
    if (bits > 0) out.push_back(uint8_t(buffer << (8 - bits)));
    return out;
}

Bytes Unlzw(const Bytes& source, size_t destSize = 64) {
    Bytes dest(destSize);
    dest.resize(size_t(TiffLzwDecode(source.data(), dest.data(), int64_t(source.size()), int64_t(destSize))));
    return dest;
}

TEST(TiffLzw, DecodesCodeStreams) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, int>> Codes;
        size_t DestSize;
        Bytes Expected;
    };
    // In these streams 256 is Clear, 257 ends the data and the first table entry is 258. After 'a'
    // and 'b', 258 is "ab". In the KwKwK case 258 is read while it is being made, so it is the
    // previous string 'a' plus its own first byte, "aa". After the second Clear, 258 is made anew
    // from 'c', giving "cc".
    const TCase cases[] = {
        {"single bytes", {{256, 9}, {'a', 9}, {'b', 9}, {257, 9}}, 64, {'a', 'b'}},
        {"a string from the table", {{256, 9}, {'a', 9}, {'b', 9}, {258, 9}, {257, 9}}, 64, {'a', 'b', 'a', 'b'}},
        {"KwKwK: the code being defined", {{256, 9}, {'a', 9}, {258, 9}, {257, 9}}, 64, {'a', 'a', 'a'}},
        {"Clear forgets the table", {{256, 9}, {'a', 9}, {'b', 9}, {256, 9}, {'c', 9}, {258, 9}, {257, 9}},
         64, {'a', 'b', 'c', 'c', 'c'}},
        {"no leading Clear", {{'x', 9}, {'y', 9}, {257, 9}}, 64, {'x', 'y'}},
        {"the end code ends the strip", {{'x', 9}, {257, 9}, {'y', 9}}, 64, {'x'}},
        {"output stops at the destination size", {{'a', 9}, {'a', 9}, {258, 9}}, 3, {'a', 'a', 'a'}},
        {"input used up without an end code", {{'q', 9}}, 64, {'q'}},
    };
    for (const TCase& c : cases) EXPECT_EQ(Unlzw(PackCodes(c.Codes), c.DestSize), c.Expected) << c.Name;
}

// 253 single-byte codes fill the table from 258 to 510; the next code is
// read with 10 bits (TIFF's early change), not after code 511.
TEST(TiffLzw, WidensAtCode511) {
    std::vector<std::pair<int, int>> codes{{256, 9}};
    Bytes expected;
    for (int i = 0; i < 254; ++i) {
        codes.push_back({i, 9});
        expected.push_back(uint8_t(i));
    }
    // Entry 510 is (252, 253), made when code 253 was read: 254 codes, 253 entries.
    codes.push_back({510, 10});
    codes.push_back({257, 10});
    // The two bytes of entry 510 follow the 254 single bytes 0 to 253.
    expected.push_back(252);
    expected.push_back(253);
    EXPECT_EQ(Unlzw(PackCodes(codes), 1024), expected);
}

TEST(TiffLzw, BadCodesAreErrors) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, int>> Codes;
    };
    const TCase cases[] = {
        {"above the next free code", {{256, 9}, {'a', 9}, {259, 9}}},
        {"first code after Clear equals the next free code", {{256, 9}, {258, 9}}},
        {"first code of the strip not a single byte", {{300, 9}}},
        {"first code after a later Clear not a single byte", {{'a', 9}, {'b', 9}, {256, 9}, {258, 9}}},
    };
    for (const TCase& c : cases) {
        const Bytes source = PackCodes(c.Codes);
        try {
            Unlzw(source);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const Exception& e) {
            // The text is checked both through the message table and as written, so a change to
            // either the id's entry or the text is caught.
            EXPECT_EQ(e.Message(), MessageText(msgTiffLzwInvalidCode)) << c.Name;
            EXPECT_EQ(e.Message(), "TIF LZW: invalid opcode.");
        }
    }
}

TEST(TiffColor, CmykToRgb) {
    // The cases fit each channel being 255 minus the colour and black, stopped at 0. For example,
    // 10, 20, 30 with black 5 give 240, 230, 220, and 100 + 200 gives 0.
    EXPECT_EQ(CmykToRgb(0, 0, 0, 0), (TTiffRgb{255, 255, 255}));
    EXPECT_EQ(CmykToRgb(100, 100, 100, 200), (TTiffRgb{0, 0, 0}));
    EXPECT_EQ(CmykToRgb(10, 20, 30, 5), (TTiffRgb{240, 230, 220}));
    EXPECT_EQ(CmykToRgb(255, 0, 0, 0), (TTiffRgb{0, 255, 255}));
    EXPECT_EQ(CmykToRgb(200, 0, 100, 55), (TTiffRgb{0, 200, 100}));
}

// L*a*b* samples and their colours, worked out apart from the code (L* =
// L * 100 / 255; L = 255 is white, so L* must not be taken as L / 2.56).
TEST(TiffColor, LabToRgb) {
    struct TCase {
        uint8_t L;
        int8_t A, B;
        TTiffRgb Expected;
    };
    const TCase cases[] = {
        {255, 0, 0, {255, 255, 255}},   // L* 100: X = Y = Z = 1
        {0, 0, 0, {0, 0, 0}},
        {128, 0, 0, {47, 47, 47}},      // L* 50.2: X = Y = Z = 0.18583
        {10, 0, 0, {1, 1, 1}},          // L* 3.92, the linear segment: Y = 0.004341
        {255, 127, 0, {255, 19, 255}},  // X = 1.972: red and blue saturate
        {160, -60, 40, {2, 110, 19}},
        {140, 30, -80, {4, 52, 255}},
    };
    // The samples are printed as int so the 8-bit types come out as numbers, not characters.
    for (const TCase& c : cases)
        EXPECT_EQ(LabToRgb(c.L, c.A, c.B), c.Expected) << int(c.L) << " " << int(c.A) << " " << int(c.B);
}

TEST(TiffColor, ClampInt) {
    EXPECT_EQ(ClampInt(-5, 0, 255), 0);
    EXPECT_EQ(ClampInt(300, 0, 255), 255);
    EXPECT_EQ(ClampInt(17, 0, 255), 17);
}

TEST(TiffColor, Copy16To8KeepsHighBytesAndSwapsChannels) {
    // Two RGBA pixels of 16-bit samples 0x1122 0x3344 0x5566 0x7788, 0x99AA ...
    const Bytes little{0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77,
                       0xAA, 0x99, 0xCC, 0xBB, 0xEE, 0xDD, 0x00, 0xFF};
    Bytes out(6);
    // Pixel one's samples 0x1122, 0x3344 and 0x5566 are stored low byte first. Their high bytes
    // 0x11, 0x33 and 0x55 are written in reverse order, and the fourth sample, 0x7788, is left
    // out.
    Copy16To8(little.data(), out.data(), 2, 4, 3, false, true);
    EXPECT_EQ(out, (Bytes{0x55, 0x33, 0x11, 0xDD, 0xBB, 0x99}));
    const Bytes big{0x11, 0x22, 0x33, 0x44};
    Bytes grey(2);
    // These samples are stored high byte first, so each one's first byte is kept: 0x11 and 0x33,
    // one per grey pixel.
    Copy16To8(big.data(), grey.data(), 2, 1, 1, true, false);
    EXPECT_EQ(grey, (Bytes{0x11, 0x33}));
}

}  // namespace
