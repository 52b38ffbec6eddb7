// The outputs of rotation, cropping and saving, pinned: a fixed set of
// scan-like images (colour, 32-bit, grey, palette, odd sizes, one row, a
// tiled TIFF) goes through each operation held whole and held in blocks, and
// the result's pixels (rotation, crop) or file bytes (saving) must hash to
// the values below. Both ways of holding an image must give the same result
// (save the few listed in kPinnedInBlocks). Rotations are also followed by
// what the batch run does next (crop, save), since on work copies their
// pixels are rendered only where and when they are needed.
//
// The values were made by the plain per-pixel code these operations started
// from; faster code must keep every pixel and byte. The saved files depend
// on libtiff and libjpeg-turbo as Debian 12 ships them: a library upgrade
// that changes their bytes shows here first (check the pixels still agree,
// then renew the values).
#include "raster/Raster.h"

#include "core/MessageTable.h"
#include "core/Settings.h"
#include "raster/RasterMessages.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/ScanPixels.h"
#include "tests/raster/TiffTestFiles.h"

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using rastertest::ScanPixel;
using rastertest::THash;

enum class TKind { Colour24, Colour32, Grey8, Palette8, TiledTiff };

struct TImage {
    const char* Name;
    TKind Kind;
    int32_t Width;
    int32_t Height;
};

// Wider than a rotation strip and taller than a run of rows, so both are
// crossed; odd sides; a single row; a palette that is not grey.
const TImage kImages[] = {
    {"colour24", TKind::Colour24, 1100, 300}, {"colour32", TKind::Colour32, 97, 61},
    {"grey8", TKind::Grey8, 333, 257},        {"palette8", TKind::Palette8, 257, 129},
    {"row24", TKind::Colour24, 701, 1},       {"tiff24", TKind::TiledTiff, 600, 300},
};

// The pixel value a test BMP holds: $00BBGGRR, or an index.
uint32_t BmpValue(TKind kind, int32_t x, int32_t y) {
    uint8_t rgb[3];
    ScanPixel(x, y, rgb);
    switch (kind) {
        case TKind::Grey8: return rgb[0];
        // Classes of map colours (paper, water, wood, lines) with a shade each.
        case TKind::Palette8:
            return static_cast<uint32_t>((rgb[2] < 200 ? 64 : 0) + (rgb[0] < 100 ? 128 : 0) + (rgb[1] & 63));
        default: return uint32_t{rgb[0]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]} << 16;
    }
}

void WriteSource(const TImage& image, const std::string& path) {
    if (image.Kind == TKind::TiledTiff) {
        tifftest::TTiffSpec spec;
        spec.Width = image.Width;
        spec.Height = image.Height;
        spec.Compression = COMPRESSION_NONE;
        spec.ResolutionUnit = RESUNIT_INCH;
        spec.XResolution = spec.YResolution = 300;
        spec.Pixel = [](int x, int y, uint8_t rgb[3]) { ScanPixel(x, y, rgb); };
        tifftest::WriteTiff(path, spec);
        return;
    }
    rastertest::BmpSpec spec;
    spec.Width = image.Width;
    spec.Height = image.Height;
    spec.BitCount = image.Kind == TKind::Colour32 ? 32 : image.Kind == TKind::Colour24 ? 24 : 8;
    spec.XPelsPerMeter = spec.YPelsPerMeter = 11811;
    const TKind kind = image.Kind;
    spec.Pixel = [kind](int32_t x, int32_t y) { return BmpValue(kind, x, y); };
    std::string bytes = rastertest::MakeBmp(spec);
    if (image.Kind == TKind::Grey8)  // the grey ramp instead of the test palette
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) bytes[54 + 4 * size_t(i) + size_t(c)] = static_cast<char>(i);
    rastertest::WriteFile(path, bytes);
}

std::string SourceName(const TImage& image) {
    return std::string(image.Name) + (image.Kind == TKind::TiledTiff ? ".tif" : ".bmp");
}

// The result's size and pixel values, hashed.
uint64_t PixelHash(TRaster& r) {
    THash hash;
    hash.Add32(static_cast<uint32_t>(r.Width()));
    hash.Add32(static_cast<uint32_t>(r.Height()));
    hash.Add32(r.BitCount());
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x) hash.Add32(r.GetPixel(x, y));
    return hash.Value;
}

uint64_t FileHash(const std::string& path) {
    const std::string bytes = rastertest::ReadFile(path);
    THash hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Value;
}

struct TOperation {
    const char* Name;
    bool ChangesImage;  // needs a changeable raster
    bool GreyOnly;
    // Runs on the raster; returns the hash of what it produced. `out` is a
    // file name without extension the operation may write.
    std::function<uint64_t(TRaster&, const std::string& out)> Run;
};

TPoint Centre(TRaster& r) { return TPoint{r.Width() / 2, r.Height() / 2}; }

uint64_t Saved(TRaster& r, const std::string& file, uint8_t type, uint32_t options) {
    r.SaveToFile(file, type, options);
    return FileHash(file);
}

const TOperation kOperations[] = {
    {"rotate-smooth", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0xFFFFFF, Centre(r), 1.5f, false, true);
         return PixelHash(r);
     }},
    {"rotate-nearest", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0xFFFFFF, TPoint{r.Width() / 3, r.Height() / 2 + 1}, -2.75f, false, false);
         return PixelHash(r);
     }},
    {"rotate-steep-expand", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0x203040, Centre(r), -37.25f, true, true);
         return PixelHash(r);
     }},
    // Whole-numbered sample positions: the two neighbours of a sample coincide.
    {"rotate-zero-smooth", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0xFFFFFF, Centre(r), 0, false, true);
         return PixelHash(r);
     }},
    {"rotate-right-angle", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0, Centre(r), 90, true, true);
         return PixelHash(r);
     }},
    {"crop-background", true, false,
     [](TRaster& r, const std::string&) {
         TRect rect{-7, -2, r.Width() * 2 / 3, r.Height() + 3};
         r.Crop(rect, true);
         return PixelHash(r);
     }},
    {"crop", true, false,
     [](TRaster& r, const std::string&) {
         TRect rect{3, 0, r.Width() - 5, std::max(0, r.Height() - 4)};
         r.Crop(rect, false);
         return PixelHash(r);
     }},
    {"save-tiff", false, false,
     [](TRaster& r, const std::string& out) { return Saved(r, out + ".tif", ftTiff, 1u << 16 | 75); }},
    {"save-tiff-plain-q0", false, false,
     [](TRaster& r, const std::string& out) { return Saved(r, out + ".tif", ftTiff, 0); }},
    {"save-tiff-keep-red-blue", false, false,
     [](TRaster& r, const std::string& out) { return Saved(r, out + ".tif", ftTiff, 1u << 16 | 1u << 8 | 60); }},
    {"save-tiff-grey", false, true,
     [](TRaster& r, const std::string& out) {
         ConvertGrayToRGBOnSaveTiff = false;
         return Saved(r, out + ".tif", ftTiff, 1u << 16 | 75);
     }},
    {"save-jpeg", false, false, [](TRaster& r, const std::string& out) { return Saved(r, out + ".jpg", ftJpeg, 75); }},
    {"save-bmp", false, false, [](TRaster& r, const std::string& out) { return Saved(r, out + ".bmp", ftBmp, 0); }},
    // Rotation followed by what the batch run does next: on work copies the
    // rotation's pixels are rendered only where and when they are needed.
    {"rotate-crop-background", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0xFFFFFF, Centre(r), 1.5f, false, true);
         TRect rect{-7, -2, r.Width() * 2 / 3, r.Height() + 3};
         r.Crop(rect, true);
         return PixelHash(r);
     }},
    {"rotate-crop", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0xFFFFFF, TPoint{r.Width() / 3, r.Height() / 2 + 1}, -2.75f, false, false);
         TRect rect{3, 0, r.Width() - 5, std::max(0, r.Height() - 4)};
         r.Crop(rect, false);
         return PixelHash(r);
     }},
    {"rotate-rotate", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0xFFFFFF, Centre(r), 1.5f, false, true);
         r.Rotate(0, TPoint{r.Width() / 3, r.Height() / 2 + 1}, -2.75f, false, false);
         return PixelHash(r);
     }},
    {"rotate-crop-crop", true, false,
     [](TRaster& r, const std::string&) {
         r.Rotate(0xFFFFFF, Centre(r), 1.5f, false, true);
         TRect outer{-7, -2, r.Width() * 2 / 3, r.Height() + 3};
         r.Crop(outer, true);
         TRect inner{2, 1, r.Width() + 1, r.Height() - 3};
         r.Crop(inner, true);
         return PixelHash(r);
     }},
    {"rotate-save-tiff", true, false,
     [](TRaster& r, const std::string& out) {
         r.Rotate(0x203040, Centre(r), -37.25f, true, true);
         return Saved(r, out + ".tif", ftTiff, 1u << 16 | 75);
     }},
    {"rotate-crop-save-tiff", true, false,
     [](TRaster& r, const std::string& out) {
         r.Rotate(0xFFFFFF, Centre(r), 1.5f, false, true);
         TRect rect{-7, -2, r.Width() * 2 / 3, r.Height() + 3};
         r.Crop(rect, true);
         return Saved(r, out + ".tif", ftTiff, 1u << 16 | 75);
     }},
    {"rotate-crop-save-tiff-grey", true, true,
     [](TRaster& r, const std::string& out) {
         r.Rotate(0xFFFFFF, Centre(r), 1.5f, false, true);
         TRect rect{3, 0, r.Width() - 5, std::max(0, r.Height() - 4)};
         r.Crop(rect, false);
         ConvertGrayToRGBOnSaveTiff = false;
         return Saved(r, out + ".tif", ftTiff, 1u << 16 | 75);
     }},
    {"rotate-crop-save-jpeg", true, false,
     [](TRaster& r, const std::string& out) {
         r.Rotate(0xFFFFFF, Centre(r), 1.5f, false, true);
         TRect rect{-7, -2, r.Width() * 2 / 3, r.Height() + 3};
         r.Crop(rect, true);
         return Saved(r, out + ".jpg", ftJpeg, 75);
     }},
};

// "image/operation" -> hash.
const std::map<std::string, uint64_t> kPinned = {
    {"colour24/crop", 0x12b0b155b839a97bull},
    {"colour24/crop-background", 0xeeaa1005864c1247ull},
    {"colour24/rotate-crop", 0x7b149e3be185f187ull},
    {"colour24/rotate-crop-background", 0xaed2b4b439ae95ddull},
    {"colour24/rotate-crop-crop", 0xa1865053ee565461ull},
    {"colour24/rotate-crop-save-jpeg", 0xf09dd92e833739d5ull},
    {"colour24/rotate-crop-save-tiff", 0xc3a72bb91f6bb80dull},
    {"colour24/rotate-nearest", 0xc0b8fc584948a1ffull},
    {"colour24/rotate-right-angle", 0xf4fd00b480c6666dull},
    {"colour24/rotate-rotate", 0xef77ef90b04ad8f3ull},
    {"colour24/rotate-save-tiff", 0x60d941f74dbba163ull},
    {"colour24/rotate-smooth", 0x51d00a75c4bd71a0ull},
    {"colour24/rotate-steep-expand", 0x8afd47fdf2a28226ull},
    {"colour24/rotate-zero-smooth", 0x647e50ce64db521dull},
    {"colour24/save-bmp", 0x9edaa4959629ef8aull},
    {"colour24/save-jpeg", 0x10621fa50dd0bb07ull},
    {"colour24/save-tiff", 0xf09aac81b0ccbcbaull},
    {"colour24/save-tiff-keep-red-blue", 0x1bac713f36c82d3eull},
    {"colour24/save-tiff-plain-q0", 0xd4166eca241b638dull},
    {"colour32/crop", 0xd8d4681fd81ed896ull},
    {"colour32/crop-background", 0xe81a3a8b3758efbdull},
    {"colour32/rotate-crop", 0x4b552908e20ec93full},
    {"colour32/rotate-crop-background", 0xd3e2ae851abb18e6ull},
    {"colour32/rotate-crop-crop", 0x62d3eec52e9d64ddull},
    {"colour32/rotate-crop-save-jpeg", 0x71695b902e5dc76bull},
    {"colour32/rotate-crop-save-tiff", 0x47718178107c4732ull},
    {"colour32/rotate-nearest", 0x73d82a2fe8e4af56ull},
    {"colour32/rotate-right-angle", 0x5b982e66d1e28389ull},
    {"colour32/rotate-rotate", 0xfd2b444abfc95c08ull},
    {"colour32/rotate-save-tiff", 0x8710e3847ebad142ull},
    {"colour32/rotate-smooth", 0x2f414e3a375d7c09ull},
    {"colour32/rotate-steep-expand", 0x1df5a44cb47ca9f4ull},
    {"colour32/rotate-zero-smooth", 0x3d01e74cbdd04e2eull},
    {"colour32/save-bmp", 0x7ca8ef6e35057d1eull},
    {"colour32/save-jpeg", 0xf8e1e196ce983676ull},
    {"colour32/save-tiff", 0xc23482ad43dc24aaull},
    {"colour32/save-tiff-keep-red-blue", 0xbd2ca310ec264f82ull},
    {"colour32/save-tiff-plain-q0", 0x9e2ce3f48873c206ull},
    {"grey8/crop", 0xdb7543d275d973c2ull},
    {"grey8/crop-background", 0xc67adfd23b6f663aull},
    {"grey8/rotate-crop", 0xf093eeae38a49659ull},
    {"grey8/rotate-crop-background", 0xf4284362ce50a4f3ull},
    {"grey8/rotate-crop-crop", 0x434701e0f0a8bd10ull},
    {"grey8/rotate-crop-save-jpeg", 0xacc9b6145f95164aull},
    {"grey8/rotate-crop-save-tiff", 0x535e517c8285a75aull},
    {"grey8/rotate-crop-save-tiff-grey", 0xdecb55f97d6b1712ull},
    {"grey8/rotate-nearest", 0x683e7ecda25c9d3dull},
    {"grey8/rotate-right-angle", 0x1d30ab91d178dd45ull},
    {"grey8/rotate-rotate", 0xae8b6c4f9b5d2394ull},
    {"grey8/rotate-save-tiff", 0x06b5362422554184ull},
    {"grey8/rotate-smooth", 0x7703a04b454f69f8ull},
    {"grey8/rotate-steep-expand", 0xeab575966efc1c33ull},
    {"grey8/rotate-zero-smooth", 0xd6a658d90804d912ull},
    {"grey8/save-bmp", 0xd6980a47879ac17eull},
    {"grey8/save-jpeg", 0xc2bcf79e6e142a95ull},
    {"grey8/save-tiff", 0x3c0a8e55fe57e927ull},
    {"grey8/save-tiff-grey", 0x0ac667457e0ba964ull},
    {"grey8/save-tiff-keep-red-blue", 0x9ac21b6a517b78b9ull},
    {"grey8/save-tiff-plain-q0", 0x674c872e401a1fdcull},
    {"palette8/crop", 0x4647b851b011753full},
    {"palette8/crop-background", 0x86ce3ab28c674e0bull},
    {"palette8/rotate-crop", 0x7b283a466730c0d5ull},
    {"palette8/rotate-crop-background", 0xc388e73aa6c94e48ull},
    {"palette8/rotate-crop-crop", 0x35c87189313d7a14ull},
    {"palette8/rotate-crop-save-jpeg", 0xe0ac47dd31f32c0cull},
    {"palette8/rotate-crop-save-tiff", 0x8460a99ef340b8abull},
    {"palette8/rotate-nearest", 0xf40039a120a1adacull},
    {"palette8/rotate-right-angle", 0x9e4906681978a342ull},
    {"palette8/rotate-rotate", 0xea337ee0cb5660e4ull},
    {"palette8/rotate-save-tiff", 0x58880f3ef11670d6ull},
    {"palette8/rotate-smooth", 0xfbac110f5c9658a9ull},
    {"palette8/rotate-steep-expand", 0x540d8e67f5edb2bbull},
    {"palette8/rotate-zero-smooth", 0x89e3ad07297ae90cull},
    {"palette8/save-bmp", 0x7ebd98c5a89ba75cull},
    {"palette8/save-jpeg", 0x63ab1016deb1d57aull},
    {"palette8/save-tiff", 0x096cbede1c9bf75dull},
    {"palette8/save-tiff-keep-red-blue", 0x68c225cfcd44f17aull},
    {"palette8/save-tiff-plain-q0", 0x7d6438af499c7949ull},
    {"row24/crop", 0xe289a8acea366bf6ull},
    {"row24/crop-background", 0xbf147e06b5defe39ull},
    {"row24/rotate-crop", 0xc2864d77ab08d2d1ull},
    {"row24/rotate-crop-background", 0x9c7d90f90791abceull},
    {"row24/rotate-crop-crop", 0x9c6dd7a3660ed154ull},
    {"row24/rotate-crop-save-jpeg", 0x1cde5be77afa981bull},
    {"row24/rotate-crop-save-tiff", 0xcdd58d91e37602f3ull},
    {"row24/rotate-nearest", 0xbc8b04cd807b7137ull},
    {"row24/rotate-right-angle", 0xe8992ba9fb0513bbull},
    {"row24/rotate-rotate", 0xf92185db811e4017ull},
    {"row24/rotate-save-tiff", 0x504ab9c6f3f7ab26ull},
    {"row24/rotate-smooth", 0xfac28156705a5f2full},
    {"row24/rotate-steep-expand", 0x13580c77da8f799aull},
    {"row24/rotate-zero-smooth", 0x6be03091581c5854ull},
    {"row24/save-bmp", 0x17353b2147a8b051ull},
    {"row24/save-jpeg", 0x2b1f8a633298ba8aull},
    {"row24/save-tiff", 0x420336c7de3fe6bcull},
    {"row24/save-tiff-keep-red-blue", 0xdda8c344d34cbbddull},
    {"row24/save-tiff-plain-q0", 0xac0d48730ef4c1d0ull},
    {"tiff24/crop", 0xa4d2caa4332225faull},
    {"tiff24/crop-background", 0x8769f04de1e4ef6cull},
    {"tiff24/rotate-crop", 0x12158b532ee80b7dull},
    {"tiff24/rotate-crop-background", 0x09da7ec34fa9360dull},
    {"tiff24/rotate-crop-crop", 0x110238f407579d44ull},
    {"tiff24/rotate-crop-save-jpeg", 0xf7361cdb3335f696ull},
    {"tiff24/rotate-crop-save-tiff", 0x38cf2c7544dbd4efull},
    {"tiff24/rotate-nearest", 0xed5acc5a07bd6061ull},
    {"tiff24/rotate-right-angle", 0x06f37e7027b980a1ull},
    {"tiff24/rotate-rotate", 0xc39ae3d4b09141f8ull},
    {"tiff24/rotate-save-tiff", 0xe39ddbd451921807ull},
    {"tiff24/rotate-smooth", 0xe95490b1669c714aull},
    {"tiff24/rotate-steep-expand", 0x55958d03522c7102ull},
    {"tiff24/rotate-zero-smooth", 0x6e81740751218dffull},
    {"tiff24/save-bmp", 0x824de5c7578ef8deull},
    {"tiff24/save-jpeg", 0x911aa38cb52471bfull},
    {"tiff24/save-tiff", 0xf5d2760f3cf1d289ull},
    {"tiff24/save-tiff-keep-red-blue", 0x134af314be32c52cull},
    {"tiff24/save-tiff-plain-q0", 0x97f2b757a5e739cdull},
};

// Outputs that differ held in blocks by design: a TIFF held whole keeps its
// file's tiles for saving, a work copy (which a rotation makes) saves with
// 256-pixel tiles.
const std::map<std::string, uint64_t> kPinnedInBlocks = {
    {"tiff24/rotate-crop-save-tiff", 0x452b39b2348aba3full},
    {"tiff24/rotate-save-tiff", 0x2386606795709a47ull},
};

class RasterOutputPin : public rastertest::RasterFixture {
protected:
    void TearDown() override {
        ResetSettingsToDefaults();
        RasterFixture::TearDown();
    }

    // One operation on a fresh raster. Two work copies alive at once (the
    // image's and its result's) draw their names at random and may draw the
    // same one, which is refused by design: that case is run again.
    static uint64_t RunOnce(const std::string& source, const TOperation& op, bool whole, const std::string& out) {
        const std::string nameTaken = MessageText(msgTempFileExistsFmt).substr(0, 20);
        for (int attempt = 0;; ++attempt) {
            ResetSettingsToDefaults();
            TRaster r;
            r.SetReadOnly(!op.ChangesImage);
            r.SetFullInMemory(whole);
            try {
                r.LoadFromFile(source);
                EXPECT_EQ(r.IsFullInMemory(), whole);
                return op.Run(r, out);
            } catch (const Exception& e) {
                if (attempt == 2 || e.Message().compare(0, nameTaken.size(), nameTaken) != 0) throw;
            }
        }
    }
};

TEST_F(RasterOutputPin, EveryOutputKeepsItsHashHeldWholeAndInBlocks) {
    std::string renewed;
    for (const TImage& image : kImages) {
        const std::string source = File(SourceName(image));
        WriteSource(image, source);
        for (const TOperation& op : kOperations) {
            if (op.GreyOnly && image.Kind != TKind::Grey8) continue;
            const std::string key = std::string(image.Name) + "/" + op.Name;
            uint64_t first = 0;
            for (bool whole : {true, false}) {
                const uint64_t got = RunOnce(source, op, whole, File(std::string(image.Name) + "-" + op.Name));
                if (whole) first = got;
                const auto inBlocks = kPinnedInBlocks.find(key);
                if (!whole && inBlocks != kPinnedInBlocks.end())
                    EXPECT_EQ(got, inBlocks->second) << key << ": held in blocks gives 0x" << std::hex << got;
                else
                    EXPECT_EQ(got, first) << key << ": held in blocks differs from held whole";
            }
            const auto pinned = kPinned.find(key);
            if (pinned == kPinned.end() || pinned->second != first) {
                char line[160];
                std::snprintf(line, sizeof line, "    {\"%s\", 0x%016" PRIx64 "ull},\n", key.c_str(), first);
                renewed += line;
                ADD_FAILURE() << key << " gives 0x" << std::hex << first;
            }
        }
    }
    if (!renewed.empty()) std::printf("Hashes now:\n%s", renewed.c_str());
}

}  // namespace
