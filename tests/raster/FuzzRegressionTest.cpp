// Inputs the fuzz targets (fuzz/) found to break a promise of a raster
// reader, kept as small byte arrays.
#include "raster/Raster.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/MessageIds.h"
#include "raster/JpegCodec.h"
#include "raster/RasterMessages.h"
#include "tests/raster/RasterTestFixture.h"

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

// The smallest baseline JPEG of one 8 x 8 block per component: every
// component uses the one quantisation and Huffman tables, whose single
// one-bit code stands for "no difference" (DC) and "end of block" (AC).
std::vector<uint8_t> FlatJpeg(uint8_t components) {
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 1);
    const uint8_t sofLength = static_cast<uint8_t>(8 + 3 * components);
    b.insert(b.end(), {0xFF, 0xC0, 0x00, sofLength, 8, 0, 8, 0, 8, components});
    for (uint8_t c = 1; c <= components; ++c) b.insert(b.end(), {c, 0x11, 0});
    for (uint8_t tableClass : {0x00, 0x10}) {
        b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 1});
        b.insert(b.end(), 15, 0);
        b.push_back(0);
    }
    const uint8_t sosLength = static_cast<uint8_t>(6 + 2 * components);
    b.insert(b.end(), {0xFF, 0xDA, 0x00, sosLength, components});
    for (uint8_t c = 1; c <= components; ++c) b.insert(b.end(), {c, 0x00});
    b.insert(b.end(), {0, 63, 0});
    // Two one-bit codes a block, padded with ones.
    const int bits = 2 * components;
    for (int done = 0; done < bits; done += 8) {
        const int n = std::min(8, bits - done);
        b.push_back(static_cast<uint8_t>(0xFF >> n));
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// libjpeg hands a JPEG of two (or five and more) components over without
// a colour conversion, against the reader's promise of 1, 3 or 4 (the
// raster refused it only because no bitmap of 16 or 40 bits fitted). The
// reader refuses it now.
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

}  // namespace
