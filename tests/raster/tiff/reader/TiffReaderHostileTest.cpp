// The built-in TIFF reader on files put together byte by byte: a small
// valid image, its big-endian twin and layouts libtiff does not write, and
// a table of damaged and hostile files that must each give the reader's
// error, leave the target bitmap as it was and never read outside the data
// (the data sits in a heap block of exactly its size, so AddressSanitizer
// sees any read past it).
#include "raster/Stream.h"
#include "raster/tiff/reader/TiffBitmap.h"
#include "raster/tiff/reader/TiffReader.h"
#include "tests/raster/tiff/reader/TiffReaderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tiffreadertest;

namespace {

// 4 x 3 grey pixels, value 10 * (row * 4 + column), in strips of 2 rows.
const Bytes kRows01{0, 10, 20, 30, 40, 50, 60, 70};
// Row 2 alone is the second strip, since the three rows come in strips of 2.
const Bytes kRow2{80, 90, 100, 110};

// big builds the same image in big-endian byte order; each test takes a fresh builder from here
// and edits it.
TTiffBuilder BaseImage(bool big = false) {
    TTiffBuilder b(big);
    SetStripImage(b, 4, 3, 8, 1, 1, 1, 2, {kRows01, kRow2});
    return b;
}

// The unique_ptr frees the block even when DecodeTiffImage throws, which the hostile-file test
// expects.
void Decode(const Bytes& file, TDIB& dib) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), block.get());
    DecodeTiffImage(block.get(), file.size(), dib);
}

// Sizes are asserted first so pixels are read only from a bitmap of the right shape. Multiplying
// by 0x010101 puts the grey value in all three channels; for example, x 1, y 2 gives 90, 0x5A5A5A.
void ExpectBaseImage(TDIB& dib) {
    ASSERT_EQ(dib.Width(), 4);
    ASSERT_EQ(dib.Height(), 3);
    ASSERT_EQ(dib.BitCount(), 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(ColourAt(dib, x, y), uint32_t(10 * (y * 4 + x)) * 0x010101u);
}

TEST(TiffReaderBytes, ReadsTheBaseImageInBothByteOrders) {
    for (bool big : {false, true}) {
        TDIB dib;
        Decode(BaseImage(big).Build(), dib);
        ExpectBaseImage(dib);
    }
}

// Arrays of up to 4 bytes stand in the entry itself, not at an offset.
TEST(TiffReaderBytes, ShortArraysHeldInTheEntry) {
    for (bool big : {false, true}) {
        TTiffBuilder b = BaseImage(big);
        // The strips are added again at known offsets, and tags 273 (StripOffsets) and 279
        // (StripByteCounts) are pointed at them as type 3, SHORT. Two shorts fill the 4-byte value
        // field, so the reader must take them from the entry.
        const uint32_t at = b.AddData(kRows01);
        const uint32_t at2 = b.AddData(kRow2);
        b.Set(273, 3, {at, at2});
        b.Set(279, 3, {8, 4});
        TDIB dib;
        Decode(b.Build(), dib);
        ExpectBaseImage(dib);
    }
}

// Tags written in other ways that still say the same.
TEST(TiffReaderBytes, TagVariantsGiveTheBaseImage) {
    struct TCase {
        const char* Name;
        std::function<void(TTiffBuilder&, uint32_t, uint32_t)> Edit;  // with the offsets of two strips
    };
    const TCase cases[] = {
        {"signed array types",
         [](TTiffBuilder& b, uint32_t at, uint32_t at2) {
             // Types 8 and 9 are TIFF's signed SSHORT and SLONG, used here for BitsPerSample,
             // StripOffsets, RowsPerStrip and StripByteCounts.
             b.Set(258, 8, {8});
             b.Set(273, 9, {at, at2});
             b.Set(278, 9, {2});
             b.Set(279, 8, {8, 4});
         }},
        {"signed single values, PackBits strips",
         [](TTiffBuilder& b, uint32_t, uint32_t) {
             // Control byte 7 copies the 8 bytes of rows 0 and 1, and control byte 3 copies the 4
             // bytes of row 2. That makes the strips 9 and 5 bytes, the counts set below.
             Bytes packed01{7}, packed2{3};
             packed01.insert(packed01.end(), kRows01.begin(), kRows01.end());
             packed2.insert(packed2.end(), kRow2.begin(), kRow2.end());
             const uint32_t at = b.AddData(packed01), at2 = b.AddData(packed2);
             b.Set(256, 9, {4});
             b.Set(257, 9, {3});
             // 32773 is above 32767, so as a signed 16-bit value its sign bit is set; the image
             // decodes with PackBits only if those bits give 32773.
             b.Set(259, 8, {32773});  // PackBits: its bits read as stored
             b.Set(262, 8, {1});
             b.Set(273, 4, {at, at2});
             b.Set(277, 8, {1});
             b.Set(279, 4, {9, 5});
         }},
        {"palette whose colour map offset is 0 reads as grey",
         [](TTiffBuilder& b, uint32_t, uint32_t) {
             b.Set(262, 3, {3});
             // 768 shorts is 3 x 256, a full colour map for 8 bits, but it is given at offset 0.
             b.SetRaw(320, 3, 768, 0);
         }},
    };
    for (const TCase& c : cases) {
        TTiffBuilder b = BaseImage();
        // Every case starts from strips re-added at known offsets, which the edit receives as at
        // and at2.
        const uint32_t at = b.AddData(kRows01);
        const uint32_t at2 = b.AddData(kRow2);
        b.Set(273, 4, {at, at2});
        c.Edit(b, at, at2);
        TDIB dib;
        Decode(b.Build(), dib);
        SCOPED_TRACE(c.Name);
        ExpectBaseImage(dib);
    }
}

TEST(TiffReaderBytes, ASingleStripHoldsTheWholeImage) {
    TTiffBuilder b;
    Bytes all = kRows01;
    all.insert(all.end(), kRow2.begin(), kRow2.end());
    // All 12 bytes sit in one strip, although RowsPerStrip 1 would call for three strips.
    SetStripImage(b, 4, 3, 8, 1, 1, 1, 1, {all});  // RowsPerStrip 1 is overruled
    TDIB dib;
    Decode(b.Build(), dib);
    ExpectBaseImage(dib);
}

TEST(TiffReaderBytes, TiffBitmapLoadsAStreamAndKeepsItsPictureOnFailure) {
    TTIFFBitmap bitmap;
    const Bytes good = BaseImage().Build();
    TGlobalMemoryStream stream(good.data(), int64_t(good.size()));
    stream.SetPosition(5);  // loading starts at the stream's beginning
    bitmap.LoadFromStream(stream);
    ExpectBaseImage(bitmap);
    // Version 43 is not accepted, so this load throws; the bitmap must still hold the image loaded
    // before.
    const Bytes bad = BaseImage().Build(43);
    TGlobalMemoryStream badStream(bad.data(), int64_t(bad.size()));
    EXPECT_THROW(bitmap.LoadFromStream(badStream), EGraphicFormat);
    ExpectBaseImage(bitmap);
}

TEST(TiffReaderBytes, ResolutionIsRoundedHalfToEven) {
    TTiffBuilder b = BaseImage(true);
    // Type 5 is RATIONAL: 601 / 2 = 300.5 rounds to the even 300, and 1203 / 4 = 300.75 rounds to
    // 301. Tag 296 is ResolutionUnit.
    b.Set(282, 5, {601, 2});
    b.Set(283, 5, {1203, 4});
    b.Set(296, 3, {2});
    const Bytes file = b.Build();
    TGlobalMemoryStream stream(file.data(), int64_t(file.size()));
    TTIFFFile tiff;
    tiff.Load(stream);
    EXPECT_EQ(tiff.XResolution(), 300);
    EXPECT_EQ(tiff.YResolution(), 301);
    EXPECT_EQ(tiff.ResolutionUnit(), 2u);
    EXPECT_TRUE(tiff.BigEndian());
}

// LZW codes, 9 bits each, most significant bit first.
Bytes Codes9(std::initializer_list<int> codes) {
    Bytes out;
    uint32_t buffer = 0;
    int bits = 0;
    for (int code : codes) {
        buffer = buffer << 9 | uint32_t(code);
        // Each code leaves fewer than 8 bits behind, so at most 16 are pending and one or two
        // bytes go out. For example, {256, 258} gives 0x80, then 0x40, and the padded tail 0x80.
        for (bits += 9; bits >= 8; bits -= 8) out.push_back(uint8_t(buffer >> (bits - 8)));
    }
    if (bits > 0) out.push_back(uint8_t(buffer << (8 - bits)));
    return out;
}

// The base image with other tags or strips.
using TEdit = std::function<void(TTiffBuilder&)>;
Bytes Edited(const TEdit& edit) {
    TTiffBuilder b = BaseImage();
    edit(b);
    return b.Build();
}

// One strip of the given compression holding `data` for the base image's rows.
Bytes CompressedStrip(uint32_t compression, const Bytes& data) {
    TTiffBuilder b;
    // RowsPerStrip 3 equals the height, so the one strip holds all rows.
    SetStripImage(b, 4, 3, 8, 1, 1, compression, 3, {data});
    return b.Build();
}

// The file is taken by value, so the patch is written over a copy; at plus the patch length must
// lie within it.
Bytes Patched(Bytes file, size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(at));
    return file;
}

// File builds the bytes only when a case is run. PlainException marks the LZW cases, whose error
// is expected as an Exception that is not an EGraphicFormat.
struct THostile {
    const char* Name;
    std::function<Bytes()> File;
    std::string Message;
    bool PlainException = false;  // the LZW decoder's error
};

// The texts, byte for byte.
std::vector<THostile> HostileFiles() {
    // Messages are compared exactly, so these strings, the Russian ones included, must match the
    // reader's texts. tooLarge covers three different size limits.
    const std::string corrupted = "TIF file corrupted";
    const std::string tooLarge = "Размер изображения слишком велик";
    const std::string bits = "TIFF: Unsupported Bits Per Sample";
    const std::string photometric = "TIFF: Unsupported photometric interpretation";
    const std::string dimensions = "TIFF: Illegal image dimensions";
    const std::string lzw = "TIF LZW: invalid opcode.";
    // This is the base image's directory offset, where the patches below write a large entry count
    // or cut the file. Keeping 2 count bytes and 30 more leaves two and a half 12-byte entries.
    const uint32_t ifd = BaseImage().IfdOffset();
    return {
        {"shorter than the header", [] { return Bytes{'I', 'I', 42, 0, 8}; }, corrupted},
        {"version 43", [] { return BaseImage().Build(43); }, "Неподдерживаемая версия TIFF"},
        {"directory offset past the end", [] { return Patched(BaseImage().Build(), 4, {0, 0xFF, 0xFF, 0xFF}); },
         corrupted},
        {"entry count past the end", [ifd] { return Patched(BaseImage().Build(), ifd, {0xFF, 0xFF}); }, corrupted},
        {"directory cut short", [ifd] { Bytes f = BaseImage().Build(); f.resize(ifd + 2 + 30); return f; },
         corrupted},
        {"width 0", [] { return Edited([](auto& b) { b.Set(256, 4, {0}); }); }, dimensions},
        {"no height", [] { return Edited([](auto& b) { b.Remove(257); }); }, dimensions},
        {"width beyond the largest side", [] { return Edited([](auto& b) { b.Set(256, 4, {200000}); }); },
         tooLarge},
        {"width x height x bits beyond the bitmap limit",
         [] { return Edited([](auto& b) { b.Set(256, 4, {100000}); b.Set(257, 4, {100000}); }); }, tooLarge},
        {"4 x 16-bit samples of 4294967295 pixels",
         [] { return Edited([](auto& b) {
             // The size in bits, 4294967295 squared times 64, is about 2^70, more than 64 bits can
             // hold.
             b.Set(256, 4, {0xFFFFFFFF}); b.Set(257, 4, {0xFFFFFFFF}); b.Set(277, 3, {4});
             b.Set(258, 3, {16, 16, 16, 16}); b.Set(262, 3, {2}); }); }, tooLarge},
        {"12 bits per sample", [] { return Edited([](auto& b) { b.Set(258, 3, {12}); }); }, bits},
        {"samples of different depths",
         [] { return Edited([](auto& b) { b.Set(277, 3, {3}); b.Set(262, 3, {2}); b.Set(258, 3, {8, 8, 16}); }); },
         bits},
        {"16-bit palette", [] { return Edited([](auto& b) { b.Set(258, 3, {16}); b.Set(262, 3, {3}); }); },
         photometric},
        {"YCbCr", [] { return Edited([](auto& b) { b.Set(277, 3, {3}); b.Set(262, 3, {6}); }); }, photometric},
        {"two samples", [] { return Edited([](auto& b) { b.Set(277, 3, {2}); }); }, photometric},
        {"RGB of three samples, one of them extra",
         [] { return Edited([](auto& b) { b.Set(277, 3, {3}); b.Set(262, 3, {2}); b.Set(338, 3, {0}); }); },
         photometric},
        {"JPEG compression", [] { return Edited([](auto& b) { b.Set(259, 3, {7}); }); },
         "Неподдерживаемая компрессия"},
        {"horizontal predictor", [] { return Edited([](auto& b) { b.Set(317, 3, {2}); }); },
         "TIFF: Unsupported predictor"},
        {"planar RGB",
         [] { return Edited([](auto& b) { b.Set(277, 3, {3}); b.Set(262, 3, {2}); b.Set(284, 3, {2}); }); },
         "TIFF: Unsupported planar configuration"},
        {"strip offset past the end", [] { return Edited([](auto& b) { b.Set(273, 4, {0xFFFFFFF0, 8}); }); },
         corrupted},
        {"strip running past the end",
         [] { Bytes f = BaseImage().Build(); return Edited([n = uint32_t(f.size())](auto& b) {
             // n is the file size, so the second strip starts 2 bytes before the end but claims 4.
             b.Set(273, 4, {8, n - 2}); }); }, corrupted},
        {"too few strips for the height", [] { return Edited([](auto& b) { b.Set(257, 4, {5}); }); }, corrupted},
        {"strip offsets array past the end", [] { return Edited([](auto& b) { b.SetRaw(273, 4, 1000, 40); }); },
         corrupted},
        {"a billion strip offsets", [] { return Edited([](auto& b) { b.SetRaw(273, 4, 0x40000000, 8); }); },
         corrupted},
        {"compressed strip without byte count",
         [] { return Edited([](auto& b) { b.Set(259, 3, {32773}); b.Remove(279); }); }, corrupted},
        {"strip byte count past the end",
         [] { return Edited([](auto& b) { b.Set(259, 3, {5}); b.Set(279, 4, {0x7FFFFFFF, 4}); }); }, corrupted},
        {"20000 x 20000 pixels from a 2-byte LZW strip",
         [] { TTiffBuilder b; SetStripImage(b, 20000, 20000, 8, 1, 1, 5, 20000, {Codes9({0, 257})});
              // Rows per strip equals the height, so this one strip must hold 400 million bytes;
              // the case expects the corrupted error from the short LZW data.
              return b.Build(); }, corrupted},
        {"PackBits literal run past the strip", [] { return CompressedStrip(32773, {0x7F, 1, 2}); }, corrupted},
        {"PackBits repeat without its byte", [] { return CompressedStrip(32773, {0x02, 1, 2, 3, 0xF7}); },
         corrupted},
        {"LZW first code after Clear is the next free code", [] { return CompressedStrip(5, Codes9({256, 258})); },
         lzw, true},
        {"LZW code above the next free code", [] { return CompressedStrip(5, Codes9({256, 'a', 'b', 300})); },
         lzw, true},
        {"resolution with denominator 0", [] { return Edited([](auto& b) { b.Set(282, 5, {300, 0}); }); },
         corrupted},
        {"resolution past the end", [] { return Edited([](auto& b) { b.SetRaw(282, 5, 1, 0xFFFFFFF0); }); },
         corrupted},
        {"colour map too short",
         [] { return Edited([](auto& b) { b.Set(262, 3, {3}); b.Set(320, 3, std::vector<uint32_t>(30, 0)); }); },
         corrupted},
    };
}

TEST(TiffReaderBytes, HostileFilesGiveTheReadersError) {
    for (const THostile& c : HostileFiles()) {
        TDIB dib;
        // The bitmap is given a 2 x 2, 24-bit picture first so it can be checked unchanged after
        // the error.
        dib.SetSize(2, 2, 24);
        try {
            Decode(c.File(), dib);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EGraphicFormat& e) {
            EXPECT_FALSE(c.PlainException) << c.Name;
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
        } catch (const Exception& e) {
            EXPECT_TRUE(c.PlainException) << c.Name << ": " << e.Message();
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
        }
        EXPECT_EQ(dib.Width(), 2) << c.Name;
        EXPECT_EQ(dib.BitCount(), 24) << c.Name;
    }
}

}  // namespace
