// RLE8 and RLE4 decoding: a table of streams, well-formed and broken, each
// with the picture it must give. Broken ones must decode without reading or
// writing outside the data or the pixel block (run under AddressSanitizer);
// where the stream is well-formed, Qt's BMP reader decodes it too.
#include "raster/dib/DIB.h"

#include "tests/raster/dib/DibTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace dibtest;

namespace {

struct RleCase {
    const char* name;
    int32_t bits;  // 8 or 4
    int32_t width;
    int32_t height;
    Bytes data;
    std::vector<std::vector<uint32_t>> rows;  // from the bottom row up; missing pixels are 0
    bool wellFormed;                          // Qt decodes it (the pixels it writes)
};

Bytes RleFile(const RleCase& c) {
    const int colors = 1 << c.bits;
    Bytes info = InfoHeader(c.width, c.height, c.bits, c.bits == 8 ? 1 : 2, static_cast<uint32_t>(c.data.size()));
    Append(info, GreyTable(colors));
    Append(info, c.data);
    return WithFileHeader(info, static_cast<uint32_t>(40 + 4 * colors));
}

uint32_t Expected(const RleCase& c, int32_t x, int32_t memoryRow) {
    if (memoryRow >= static_cast<int32_t>(c.rows.size())) return 0;
    const auto& row = c.rows[memoryRow];
    return x < static_cast<int32_t>(row.size()) ? row[x] : 0;
}

const std::vector<RleCase>& Cases() {
    static const std::vector<RleCase> cases = {
        // Well-formed.
        {"run then delta", 8, 8, 2, {0x03, 0x05, 0x00, 0x02, 0x02, 0x01, 0x00, 0x01}, {{5, 5, 5}}, true},
        {"odd absolute run is padded", 8, 4, 2,
         {0x02, 0x07, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01}, {{7, 7}, {1, 2, 3}}, true},
        {"delta inside", 8, 4, 2, {0x01, 0x01, 0x00, 0x02, 0x01, 0x01, 0x01, 0x02, 0x00, 0x01}, {{1}, {0, 0, 2}},
         true},
        {"RLE4 run alternates nibbles", 4, 5, 1, {0x05, 0xAB, 0x00, 0x01}, {{10, 11, 10, 11, 10}}, true},
        {"RLE4 absolute run of 3", 4, 5, 1, {0x00, 0x03, 0x12, 0x30, 0x00, 0x01}, {{1, 2, 3}}, true},
        {"RLE4 absolute run of 5 is padded", 4, 5, 2,
         {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x00, 0x02, 0x66, 0x00, 0x01}, {{1, 2, 3, 4, 5}, {6, 6}}, true},
        // Broken: every one stays inside the data and the picture.
        {"run longer than the row", 8, 4, 2, {0x0A, 0x09, 0x00, 0x01}, {{9, 9, 9, 9}}, false},
        {"absolute run longer than the row", 8, 4, 2, {0x00, 0x06, 1, 2, 3, 4, 5, 6, 0x00, 0x01}, {{1, 2, 3, 4}},
         false},
        {"line ends past the last row", 8, 2, 2,
         {0x01, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x04}, {{1}, {2}}, false},
        {"delta past the end", 8, 4, 2, {0x00, 0x02, 0x05, 0x05, 0x01, 0x09}, {}, false},
        {"delta past the row end", 8, 4, 2, {0x00, 0x02, 0xFF, 0x00, 0x02, 0x09, 0x00, 0x00, 0x01, 0x03}, {{}, {3}},
         false},
        {"no end of bitmap", 8, 4, 2, {0x02, 0x04}, {{4, 4}}, false},
        {"delta cut short", 8, 4, 2, {0x01, 0x01, 0x00, 0x02, 0x05}, {{1}}, false},
        {"absolute run cut short", 8, 4, 2, {0x00, 0x05, 0x01, 0x02}, {{1, 2}}, false},
        {"odd byte at the end", 8, 4, 2, {0x01, 0x03, 0x00}, {{3}}, false},
        {"no data", 8, 4, 2, {}, {}, false},
        {"RLE4 run longer than the row", 4, 5, 1, {0x09, 0xCD, 0x00, 0x01}, {{12, 13, 12, 13, 12}}, false},
        {"RLE4 absolute run cut short", 4, 5, 1, {0x00, 0x07, 0x12}, {{1, 2}}, false},
        {"RLE4 absolute run past the row", 4, 3, 1, {0x00, 0x06, 0x12, 0x34, 0x56, 0x00, 0x00, 0x01}, {{1, 2, 3}},
         false},
    };
    return cases;
}

}  // namespace

TEST(BmpRleTest, DecodesEveryStreamWithinBounds) {
    for (const RleCase& c : Cases()) {
        TDIB dib;
        LoadBytes(dib, RleFile(c));
        ASSERT_EQ(dib.Compressed(), !c.data.empty()) << c.name;
        for (int32_t r = 0; r < c.height; ++r)
            for (int32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(dib.Pixels(x, c.height - 1 - r), Expected(c, x, r)) << c.name << " at " << x << ", row " << r;
    }
}

TEST(BmpRleTest, QtAgreesOnWellFormedStreams) {
    for (const RleCase& c : Cases()) {
        if (!c.wellFormed) continue;
        const Bytes file = RleFile(c);
        const QImage q = QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP");
        ASSERT_FALSE(q.isNull()) << c.name;
        for (int32_t r = 0; r < c.height; ++r)
            for (int32_t x = 0; x < c.width; ++x) {
                // Qt leaves pixels the stream skips undefined; all others are
                // non-zero in these cases.
                const uint32_t index = Expected(c, x, r);
                if (index == 0) continue;
                EXPECT_EQ(qGray(q.pixel(x, c.height - 1 - r)), int(index)) << c.name << " at " << x << ", row " << r;
            }
    }
}

TEST(BmpRleTest, CopiesShareTheCompressedDataUntilDecoded) {
    TDIB a;
    LoadBytes(a, RleFile(Cases()[0]));
    TDIB b(a);
    EXPECT_EQ(b.Pixels(1, 1), 5u);
    EXPECT_FALSE(b.Compressed());
    EXPECT_TRUE(a.Compressed());  // the other holder keeps its RLE data
    b.SetPixels(0, 1, 9);
    EXPECT_EQ(a.Pixels(0, 1), 5u);
}
