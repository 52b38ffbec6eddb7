// The frame search's results pinned to the bit on a handful of generated
// sheets of different resolutions, styles and formats, read as the run reads
// them (through TRaster: a BMP held in bands, a JPEG held whole, TIFFs in
// strips, in tiles and LZW-compressed tiles) or rendered lazily: the points
// of the coarse pass on each side, the corners of the refined pass (fine
// search off) and the corners after the fine search. Reading the image
// faster or searching it with less work must not change any of them.
//
// The expected values are those of the plain search, which reads every pixel
// and votes every angle. When a deliberate change of the search moves them,
// the failure prints the new values in the form of the table below.
#include "batch/framesearch/FrameSearch.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/FrameSideScan.h"
#include "batch/framesearch/FrameTemplates.h"
#include "batch/framesearch/RasterGrayImage.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "raster/Raster.h"
#include "tests/support/TempDir.h"
#include "tools/LazyScanImage.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct TPinnedSheet {
    const char* Name;
    const char* Nomenclature;  // drawn at its own scale
    double Dpi, Skew;
    uint32_t Seed;
    const char* File;  // the extension gives the format; empty: rendered lazily, no file
    TTiffLayout Layout;
    TTiffCompression Compression;
    bool Grey;
    bool Clean;  // no scanner effects (noise, blur, lighting, specks, bed)
    // Pinned results: a digest of the coarse pass's points (all sides, in
    // order) and their number per side; the corners NW, NE, SE, SW as X, Y of
    // the refined pass and after the fine search.
    uint64_t CoarseDigest;
    int CoarseCounts[4];
    double Refined[8];
    double Fine[8];
};

constexpr auto kStrips = TTiffLayout::Strips, kTiles = TTiffLayout::Tiles;
constexpr auto kRaw = TTiffCompression::None, kLzw = TTiffCompression::Lzw;

// clang-format off
const TPinnedSheet kSheets[] = {
    {"Bmp200", "M-34-37", 200, -1.2, 71, "s.bmp", kTiles, kRaw, false, false,
     0x41dae8ec673cb809ull, {24, 24, 23, 23},
     {0x1.158f999310c4fp+8, 0x1.1a6127685166p+8, 0x1.7c6e624329649p+11, 0x1.c1996d0353232p+7, 0x1.853d06a1c0439p+11, 0x1.895110ee2b0ep+11, 0x1.488f9e4108a91p+8, 0x1.9093264202657p+11},
     {0x1.15f134a5a5052p+8, 0x1.1acb394c234b1p+8, 0x1.7c5b612daaa9dp+11, 0x1.c2901703e708cp+7, 0x1.8538c9952116dp+11, 0x1.89446cfbeb83p+11, 0x1.49425f92349e3p+8, 0x1.908b625a43a24p+11}},
    {"JpegGrey150", "N-37-12-Б", 150, 2.1, 72, "s.jpg", kTiles, kRaw, true, false,
     0x6dd6f40be307bf6eull, {24, 24, 24, 24},
     {0x1.7209b8db997c3p+8, 0x1.7b5aa8b7121cp+7, 0x1.148f4f7ae9097p+11, 0x1.01726a387c366p+8, 0x1.0b0c2bd1602p+11, 0x1.323e96f5e2f5p+11, 0x1.1d30a1de7e00fp+8, 0x1.29bea37036eecp+11},
     {0x1.71ff30ea73f46p+8, 0x1.7cbf29514234ep+7, 0x1.148a294f5d034p+11, 0x1.01a4370eae577p+8, 0x1.0aff0b185e0e4p+11, 0x1.322f071172cf1p+11, 0x1.1da7576b7f01ap+8, 0x1.29b5d3fc1e1bap+11}},
    {"TiffStrips150", "X-41-45-В-г", 150, -0.6, 73, "s.tif", kStrips, kRaw, false, false,
     0x77797a26ebdf6803ull, {24, 25, 23, 26},
     {0x1.6dd43d4959548p+7, 0x1.23b1caaa6514p+8, 0x1.222bc5c51617dp+11, 0x1.0d421381b9a03p+8, 0x1.253aab58b0b6cp+11, 0x1.338c108a1cbp+11, 0x1.97bacc70e62e6p+7, 0x1.36594580c7e12p+11},
     {0x1.6f128f4921016p+7, 0x1.245bd7d32ebebp+8, 0x1.221eac6dbc528p+11, 0x1.0de1ff0297293p+8, 0x1.252e38a0c9d22p+11, 0x1.337822f83a4fep+11, 0x1.999b88e8aa1bdp+7, 0x1.36490fd9cb1f8p+11}},
    {"TiffLzwTilesGrey250", "O-36-127", 250, 0.9, 74, "s.tif", kTiles, kLzw, true, false,
     0x894ecc6186c5cef3ull, {23, 20, 22, 23},
     {0x1.bf755743ce205p+8, 0x1.83d08a800328p+8, 0x1.b167c5cda6622p+11, 0x1.b381dd646edf5p+8, 0x1.abcdad586bd23p+11, 0x1.ff60868dd4ep+11, 0x1.790ddb8302d4ep+8, 0x1.f960d13ee25fep+11},
     {0x1.c0937f71c2099p+8, 0x1.84e12b62db8f6p+8, 0x1.b147d6e684c5p+11, 0x1.b449b1a851952p+8, 0x1.abc583925edb8p+11, 0x1.ff4cb07a1b0bbp+11, 0x1.79f2fdc83bbddp+8, 0x1.f94c7dfed5a86p+11}},
    {"Lazy300", "K-36-100-В", 300, 2.8, 75, "", kTiles, kRaw, false, false,
     0x20065cb9fb53798full, {22, 23, 21, 24},
     {0x1.60b94f056b96p+9, 0x1.17f06902da59p+9, 0x1.61b914cc4596cp+12, 0x1.90816d1dd281ap+9, 0x1.54bbc4c7d223ap+12, 0x1.434938c22dfp+12, 0x1.e4e8e468fbab8p+8, 0x1.341061e498a1dp+12},
     {0x1.611b7251a13abp+9, 0x1.17e56201dda12p+9, 0x1.61a38200662e8p+12, 0x1.91368cc70b56p+9, 0x1.54ac7b410f206p+12, 0x1.43359c3e86633p+12, 0x1.e644e02c993bap+8, 0x1.3408a88ab9e7fp+12}},
    {"LazyClean150", "M-34-37", 150, 0, 76, "", kTiles, kRaw, false, true,
     0x7e2cc3873111e45dull, {24, 26, 25, 26},
     {0x1.834c507a7ba57p+7, 0x1.85e1a7162efp+7, 0x1.1b8a1439204cdp+11, 0x1.88dda7c76479dp+7, 0x1.1c72f5cc91a4bp+11, 0x1.2a6p+11, 0x1.74340d3ce3cf4p+7, 0x1.2a6p+11},
     {0x1.83e5b98c08788p+7, 0x1.8708fd347d35p+7, 0x1.1b8486b7029e6p+11, 0x1.87e7310b2c302p+7, 0x1.1c6bca1783bb8p+11, 0x1.2a638c56e28eep+11, 0x1.7514e92de4314p+7, 0x1.2a63044671b04p+11}},
};
// clang-format on

TSyntheticScanOptions Options(const TPinnedSheet& c) {
    TSyntheticScanOptions o;
    double scale = 0;
    EXPECT_TRUE(SheetGroundCorners(c.Nomenclature, o.GroundCorners, scale)) << c.Nomenclature;
    o.Scale = scale;
    o.Dpi = c.Dpi;
    o.SkewDegrees = c.Skew;
    o.Seed = c.Seed;
    o.ShiftX = 0.3;
    o.ShiftY = 0.6;
    if (c.Clean) o.Look = TScanLook::Clean();
    return o;
}

uint64_t Digest(const std::array<TPointsArray, 4>& sides) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a over the coordinates' bits
    for (const TPointsArray& points : sides)
        for (const TFloatPoint& p : points)
            for (double v : {p.X, p.Y})
                for (int k = 0; k < 8; ++k) h = (h ^ ((std::bit_cast<uint64_t>(v) >> (8 * k)) & 0xFF)) * 1099511628211ull;
    return h;
}

std::string Literal(const TPointsArray& corners) {
    std::string s = "{";
    char buf[64];
    for (const TFloatPoint& p : corners)
        for (double v : {p.X, p.Y}) {
            std::snprintf(buf, sizeof buf, "%s%a", s.size() > 1 ? ", " : "", v);
            s += buf;
        }
    return s + "}";
}

void PrintTo(const TPinnedSheet& c, std::ostream* out) { *out << c.Name; }

class FrameSearchPinned : public ::testing::TestWithParam<TPinnedSheet> {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearStopRequest();
    }
    void TearDown() override { ResetSettingsToDefaults(); }
    TempDir dir_;
};

TEST_P(FrameSearchPinned, CoarsePointsAndCornersStayTheSame) {
    const TPinnedSheet& c = GetParam();
    const TSyntheticScan scan(Options(c));
    // The image the search reads and its threshold, as the run gets them
    // (the raster's sparse histogram), or from a sample of the lazy tiles.
    TRaster raster;
    std::unique_ptr<IGrayImage> image;
    uint8_t threshold = 0;
    if (*c.File) {
        TScanFileOptions file;
        file.Dpi = c.Dpi;
        file.JpegQuality = 80;
        file.TiffLayout = c.Layout;
        file.TiffCompression = c.Compression;
        file.Grey = c.Grey;
        WriteScanFile(BandsOf(scan), dir_.File(c.File), file);
        raster.LoadFromFile(dir_.File(c.File));
        THistogram counts{};
        raster.GetHistogram(counts, true);
        threshold = HistogramThreshold(counts);
        image = std::make_unique<TRasterGrayImage>(raster);
    } else {
        auto lazy = std::make_unique<TLazyScanImage>(scan);
        threshold = lazy->SampledThreshold();
        image = std::move(lazy);
    }

    TFrameTemplates templates;
    LoadFrameTemplates(templates, AppFilePath(kFrameTemplatesFileName));
    TFrameSearchSizes sizes;
    ASSERT_TRUE(sizes.Compute(image->XResolution()));
    std::array<TPointsArray, 4> coarse;
    TFrameSideScanner(*image, threshold, templates, sizes).ScanSides(30, coarse);

    TPointsArray refined, fine;
    TError result;
    FineFrameSearch = false;
    FindFrame(*image, threshold, refined, result);
    ASSERT_EQ(result.Code, 0);
    FineFrameSearch = true;
    FindFrame(*image, threshold, fine, result);
    ASSERT_EQ(result.Code, 0);

    char digest[32];
    std::snprintf(digest, sizeof digest, "0x%016" PRIx64 "ull", Digest(coarse));
    const std::string actual = std::string(digest) + ", {" + std::to_string(coarse[0].size()) + ", " +
                               std::to_string(coarse[1].size()) + ", " + std::to_string(coarse[2].size()) + ", " +
                               std::to_string(coarse[3].size()) + "},\n     " + Literal(refined) + ",\n     " +
                               Literal(fine);
    bool same = Digest(coarse) == c.CoarseDigest;
    for (int side = 0; side < 4; ++side) same = same && int(coarse[side].size()) == c.CoarseCounts[side];
    for (int i = 0; i < 4; ++i) {
        same = same && std::bit_cast<uint64_t>(refined[i].X) == std::bit_cast<uint64_t>(c.Refined[2 * i]) &&
               std::bit_cast<uint64_t>(refined[i].Y) == std::bit_cast<uint64_t>(c.Refined[2 * i + 1]) &&
               std::bit_cast<uint64_t>(fine[i].X) == std::bit_cast<uint64_t>(c.Fine[2 * i]) &&
               std::bit_cast<uint64_t>(fine[i].Y) == std::bit_cast<uint64_t>(c.Fine[2 * i + 1]);
    }
    EXPECT_TRUE(same) << c.Name << ": the search now gives\n     " << actual;
    for (int i = 0; i < 4; ++i)  // and the pinned corners are good ones
        EXPECT_LE(std::hypot(fine[i].X - scan.TrueCorners()[i].X, fine[i].Y - scan.TrueCorners()[i].Y), 1.0) << i;
}

INSTANTIATE_TEST_SUITE_P(Sheets, FrameSearchPinned, ::testing::ValuesIn(kSheets),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
