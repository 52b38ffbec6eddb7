// Inputs the fuzz targets (fuzz/) found to break a promise of a raster
// reader, kept as small byte arrays.
#include "raster/Raster.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/MessageIds.h"
#include "raster/jpeg/JpegCodec.h"
#include "raster/RasterMessages.h"
#include "tests/raster/RasterTestFixture.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using rastertest::MessageOf;

class RasterFuzzRegression : public rastertest::RasterFixture {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string f = File(name);
        std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return f;
    }
};

// The smallest JPEG of `components` components sharing one quantisation
// and one Huffman table, whose single one-bit code stands for "no
// difference" (DC) and "end of block" (AC). Baseline: one 8 x 8 block per
// component. Progressive: only the first (DC) scan, with data for an 8 x 8
// image whatever size the header gives.
std::vector<uint8_t> FlatJpeg(uint8_t components, uint16_t width = 8, uint16_t height = 8, bool progressive = false) {
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 1);
    const uint8_t sofLength = static_cast<uint8_t>(8 + 3 * components);
    b.insert(b.end(), {0xFF, static_cast<uint8_t>(progressive ? 0xC2 : 0xC0), 0x00, sofLength, 8,
                       static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                       static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), components});
    for (uint8_t c = 1; c <= components; ++c) b.insert(b.end(), {c, 0x11, 0});
    for (uint8_t tableClass : {0x00, 0x10}) {
        b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 1});
        b.insert(b.end(), 15, 0);
        b.push_back(0);
    }
    const uint8_t sosLength = static_cast<uint8_t>(6 + 2 * components);
    b.insert(b.end(), {0xFF, 0xDA, 0x00, sosLength, components});
    for (uint8_t c = 1; c <= components; ++c) b.insert(b.end(), {c, 0x00});
    b.insert(b.end(), {0, static_cast<uint8_t>(progressive ? 0 : 63), 0});
    // One-bit codes, padded with ones: DC and end of block per block, or DC only.
    const int bits = (progressive ? 1 : 2) * components;
    for (int done = 0; done < bits; done += 8) {
        const int n = std::min(8, bits - done);
        b.push_back(static_cast<uint8_t>(0xFF >> n));
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// libjpeg hands a JPEG of two (or five and more) components over without
// a colour conversion, against the reader's promise of 1, 3 or 4: the
// reader itself refuses it, rather than leaving the raster to fail on a
// bitmap of 16 or 40 bits.
TEST_F(RasterFuzzRegression, JpegOfOtherThanOneThreeOrFourComponentsIsRefused) {
    for (const uint8_t components : {1, 2, 3, 4, 5}) {
        const std::string f = Write("c" + std::to_string(components) + ".jpg", FlatJpeg(components));
        const bool known = components != 2 && components != 5;
        TJpegReader reader(f);
        if (known) {
            ASSERT_NO_THROW(reader.Start()) << int(components);
            EXPECT_EQ(reader.Components(), components);
        } else {
            EXPECT_THROW(reader.Start(), EJpegError) << int(components);
        }
        TRaster raster;
        if (known) {
            ASSERT_NO_THROW(raster.LoadFromFile(f)) << int(components);
            EXPECT_EQ(raster.BitCount(), components * 8);
        } else {
            EXPECT_EQ(MessageOf([&] { raster.LoadFromFile(f); }), Format(MessageText(msgOpenFileErrorFmt), {f}));
            EXPECT_FALSE(raster.Opened());
        }
    }
}

// A progressive JPEG's header can claim an image beyond the raster's limit
// from a few hundred bytes; libjpeg allocates (and clears) the coefficients
// of the whole image when decompression starts, so the size is checked from
// the header alone, before that: the file is refused at once.
TEST_F(RasterFuzzRegression, ProgressiveJpegBeyondTheLimitIsRefusedFromItsHeader) {
    const std::string huge = Write("huge.jpg", FlatJpeg(3, 65000, 65000, true));
    TJpegReader reader(huge);
    reader.ReadHeader();
    EXPECT_EQ(reader.Width(), 65000);
    EXPECT_EQ(reader.Height(), 65000);
    EXPECT_EQ(reader.Components(), 3);
    TRaster raster;
    EXPECT_EQ(MessageOf([&] { raster.LoadFromFile(huge); }), Format(MessageText(msgOpenFileErrorFmt), {huge}));

    // A progressive JPEG within the limit still opens.
    const std::string small = Write("small.jpg", FlatJpeg(3, 8, 8, true));
    ASSERT_NO_THROW(raster.LoadFromFile(small));
    EXPECT_EQ(raster.Width(), 8);
    EXPECT_EQ(raster.BitCount(), 24);
}

}  // namespace
