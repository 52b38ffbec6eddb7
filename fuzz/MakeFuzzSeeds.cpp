// Writes the seed corpus of the fuzz targets: small valid files made with
// the program's own writers (TDIB's BMP writer, TRaster's JPEG and TIFF
// saving with and without the orientation block, the settings and models
// ini writers, the template writer), a few hand-made RLE files, and JPEGs
// and TIFFs in forms the program does not write itself (progressive,
// arithmetic, CMYK; strips, other compressions, a pyramid), written with
// libjpeg and libtiff.
//
// Usage: make_fuzz_seeds DIR   (one subdirectory per target below DIR)
#include "batch/framesearch/FrameTemplates.h"
#include "core/OrientationIni.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "raster/dib/DIB.h"
#include "raster/Raster.h"
#include "tools/FrameTemplateMaker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tiffio.h>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

namespace fs = std::filesystem;

// Creates the target's subdirectory, or leaves an existing one as it is, and returns its path with
// a trailing slash so that callers can append a file name directly. A failure throws
// std::filesystem::filesystem_error, which main's std::exception handler reports.
std::string Dir(const fs::path& root, const std::string& target) {
    fs::create_directories(root / target);
    return (root / target).string() + "/";
}

// Writes the whole vector as raw bytes and replaces any file already at the path.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file in binary mode; a file that cannot be opened yields an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- BMP ---------------------------------------------------------------

void WriteBmpSeeds(const std::string& dir) {
    // One BMP seed kind: its bit count, and for 16-bit pictures whether the 565 or the 555 pixel
    // format is used.
    struct TKind {
        int BitCount;
        bool Is565;
    };
    for (const TKind k : {TKind{1, false}, TKind{4, false}, TKind{8, false}, TKind{16, false}, TKind{16, true},
                          TKind{24, false}, TKind{32, false}}) {
        TDIB dib;
        // Only 16-bit pictures get a pixel format. The two 16-bit kinds therefore make two seeds
        // with the same bit count but different channel layouts.
        if (k.BitCount == 16) dib.PixelFormat = k.Is565 ? PixelFormat565() : PixelFormat555();
        dib.SetSize(7, 5, k.BitCount);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) dib.SetPixels(x, y, static_cast<uint32_t>(x * 37 + y * 91 + x * y));
        // The name carries the bit count and the 565 tag, for example "bmp16-565.bmp" or
        // "bmp8.bmp".
        const std::string name = dir + "bmp" + std::to_string(k.BitCount) + (k.Is565 ? "-565" : "") + ".bmp";
        dib.SaveToFile(name);
        if (k.BitCount == 24) {
            // The same picture stored top-down (negative height).
            std::vector<uint8_t> b = ReadBytes(name);
            const int32_t h = -5;
            // Only the 32-bit little-endian height field at byte 22 is rewritten. -5 becomes the
            // bytes FB FF FF FF, and the pixel bytes stay as SaveToFile wrote them.
            for (int i = 0; i < 4; ++i) b[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (8 * i));
            WriteBytes(dir + "bmp24-topdown.bmp", b);
        }
    }
}

// Stores v little-endian, so 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file with RLE data: 8 x 4 pixels, grey colour table.
std::vector<uint8_t> RleBmp(bool rle4, const std::vector<uint8_t>& rle) {
    const uint32_t colors = rle4 ? 16 : 256;
    // 14 bytes of file header plus 40 of BITMAPINFOHEADER make 54, followed by 4 bytes per colour.
    // The pixel data therefore starts at 118 for RLE4 and at 1078 for RLE8.
    const uint32_t offset = 54 + 4 * colors;
    std::vector<uint8_t> b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, offset + static_cast<uint32_t>(rle.size()));
    Put32(b, 10, offset);
    Put32(b, 14, 40);
    Put32(b, 18, 8);
    Put32(b, 22, 4);
    // Only the low bytes of the plane count and bit count are set; the high bytes stay 0 from the
    // vector's zero fill.
    b[26] = 1;
    b[28] = rle4 ? 4 : 8;
    // BMP compression code 1 is BI_RLE8 and 2 is BI_RLE4.
    Put32(b, 30, rle4 ? 2 : 1);
    Put32(b, 34, static_cast<uint32_t>(rle.size()));
    // Each table entry is blue, green, red, reserved; the first three are all set to the index i,
    // and the reserved byte stays 0.
    for (uint32_t i = 0; i < colors; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<uint8_t>(i);
    b.insert(b.end(), rle.begin(), rle.end());
    return b;
}

// Runs, an absolute run, a delta move, line ends and the end of the bitmap.
const std::vector<uint8_t> kRle8 = {3, 9, 2, 200, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 2, 1, 4, 77, 0, 0, 8, 5, 0, 1};
// Holds the same kinds of codes in 4-bit form, where a run byte holds two pixels used in turn. For
// example, (3, 0x9A) gives the pixels 9, A, 9.
const std::vector<uint8_t> kRle4 = {3, 0x9A, 2, 0xF0, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 2, 2, 1, 4, 0x77, 0, 0, 8, 0x5C, 0, 1};

// Each call writes complete BMP files into bmpDir and the RLE fuzz target's parameter-prefixed
// form into rleDir.
void WriteRleSeeds(const std::string& bmpDir, const std::string& rleDir) {
    WriteBytes(bmpDir + "rle8.bmp", RleBmp(false, kRle8));
    WriteBytes(bmpDir + "rle4.bmp", RleBmp(true, kRle4));
    // The RLE target's own form: mode, width - 1, height - 1, then the data.
    std::vector<uint8_t> r8 = {0, 7, 0, 3, 0};
    // In kRle8 the groups are (3,9), (2,200), the line end (0,0), the absolute run (0,3,1,2,3)
    // with its pad byte 0, the line end (0,0), the delta (0,2,2,1), (4,77), the line end (0,0),
    // (8,5), and the end of bitmap (0,1).
    r8.insert(r8.end(), kRle8.begin(), kRle8.end());
    WriteBytes(rleDir + "rle8.bin", r8);
    // Byte 0 is 1, so the RLE target picks RLE4. The bytes 7 and 3 become (7 % 1024) + 1 = 8 and
    // (3 % 1024) + 1 = 4, the same 8 x 4 size that RleBmp writes.
    std::vector<uint8_t> r4 = {1, 7, 0, 3, 0};
    r4.insert(r4.end(), kRle4.begin(), kRle4.end());
    WriteBytes(rleDir + "rle4.bin", r4);
}

// --- JPEG and TIFF through TRaster ----------------------------------------

void Paint(TRaster& raster);

// A new image held in memory, with a pattern that survives compression.
void NewPaintedImage(TRaster& raster, int32_t width, int32_t height, uint8_t bits, float dpi) {
    // The raster is made writable and set to be held whole in memory before NewImage creates it;
    // Paint then sets every pixel.
    raster.SetReadOnly(false);
    raster.SetFullInMemory(true);
    raster.NewImage(width, height, bits, dpi);
    Paint(raster);
}

void Paint(TRaster& raster) {
    // 8-bit images get (x*5 + y*3) & 0xFF, so (10, 4) gives 62. Other bit counts get x*0x010305 +
    // y*0x070100, so (2, 1) gives 0x02060A + 0x070100 = 0x09070A.
    for (int32_t y = 0; y < raster.Height(); ++y)
        for (int32_t x = 0; x < raster.Width(); ++x)
            raster.SetPixel(x, y, raster.BitCount() == 8 ? static_cast<TColor>((x * 5 + y * 3) & 0xFF)
                                                         : static_cast<TColor>(x * 0x010305 + y * 0x070100));
}

void WriteJpegSeeds(const std::string& dir) {
    for (const uint8_t bits : {uint8_t{8}, uint8_t{24}}) {
        TRaster raster;
        NewPaintedImage(raster, 19, 13, bits, 300);
        raster.SaveJpeg(dir + "raster" + std::to_string(bits) + ".jpg", 75);
    }
}

void WriteRasterTiffSeeds(const std::string& dir, const std::string& orientationDir) {
    for (const uint8_t bits : {uint8_t{8}, uint8_t{24}}) {
        TRaster raster;
        NewPaintedImage(raster, 40, 30, bits, 200);
        // Writes raster8.tif and raster24.tif at 40 x 30 pixels, with the third SaveTiff argument
        // false.
        raster.SaveTiff(dir + "raster" + std::to_string(bits) + ".tif", 75, false, false);
    }
    // With the reserved header area and the orientation block.
    TRaster raster;
    NewPaintedImage(raster, 24, 16, 24, 200);
    // An orientation and three points, two of them with fractional coordinates.
    raster.SetOrientation(TOrientation{7400000.5, 5600000.25, 0.5, 0.001, -0.001, 0.5},
                          TPointsArray{{10, 20}, {30.5, 40.25}, {7, 9}});
    // The same file goes to both targets: TiffOrientationFuzz gets it as its only raster-written
    // seed.
    raster.SaveTiff(orientationDir + "reserved.tif", 75, true, false);
    raster.SaveTiff(dir + "reserved.tif", 75, true, false);
}

// JPEG variants TRaster does not write, made with libjpeg directly:
// progressive, arithmetic coding, restart markers, CMYK, density in dots
// per centimetre, a colour space of two components.
struct TJpegVariant {
    const char* Name;
    int Components;
    // Progressive calls jpeg_simple_progression, and Arithmetic sets arith_code.
    bool Progressive, Arithmetic;
    // Copied to restart_in_rows; a value of 1 puts a restart marker after every MCU row, and 0
    // writes none.
    int RestartRows;
    // The JFIF density unit: 0 means no unit, 1 dots per inch, 2 dots per centimetre.
    uint8_t DensityUnit;
};

void WriteLibJpeg(const std::string& path, const TJpegVariant& v) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // jpeg_std_error's default error handler ends the process, so a libjpeg error while writing a
    // seed stops make_fuzz_seeds instead of throwing.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = 21;
    info.image_height = 17;
    info.input_components = v.Components;
    // Two components have no named libjpeg colour space, so the "two-components" variant is
    // written as JCS_UNKNOWN.
    info.in_color_space = v.Components == 1   ? JCS_GRAYSCALE
                          : v.Components == 3 ? JCS_RGB
                          : v.Components == 4 ? JCS_CMYK
                                              : JCS_UNKNOWN;
    // jpeg_set_defaults chooses its settings from in_color_space, so it must follow that
    // assignment. The quality, progression, coding, restart and density settings that come after
    // it override what it chose.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (v.Progressive) jpeg_simple_progression(&info);
    info.arith_code = v.Arithmetic ? TRUE : FALSE;
    info.restart_in_rows = v.RestartRows;
    info.density_unit = v.DensityUnit;
    info.X_density = 118;
    // X and Y densities differ, so a reader that mixes up the two axes reads a different
    // resolution.
    info.Y_density = 120;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(21 * v.Components));
    for (JDIMENSION y = 0; y < info.image_height; ++y) {
        // Values wrap to a byte; for example, i = 30 and y = 2 give 348, which is stored as 92.
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 11 + y * 9);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // jpeg_finish_compress flushes the last data through the stdio destination, so the file is
    // closed only after it and after jpeg_destroy_compress.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

void WriteLibJpegSeeds(const std::string& dir) {
    for (const TJpegVariant& v : {TJpegVariant{"progressive-rgb", 3, true, false, 0, 1},
                                  TJpegVariant{"arithmetic-grey", 1, false, true, 0, 2},
                                  TJpegVariant{"restart-rgb", 3, false, false, 1, 0},
                                  TJpegVariant{"cmyk", 4, false, false, 0, 1},
                                  TJpegVariant{"two-components", 2, false, false, 0, 1}})
        WriteLibJpeg(dir + v.Name + ".jpg", v);
}

// A tiled TIFF with a reduced-resolution subfile at half size (a pyramid
// level), uncompressed RGB.
void WriteTiledPyramidTiff(const std::string& path) {
    // "w" writes a new file, and "l" makes it little-endian.
    TIFF* tif = TIFFOpen(path.c_str(), "wl");
    if (!tif) return;
    for (const uint32_t scale : {1u, 2u}) {
        // The full level is 64 x 48, which gives 4 x 3 tiles of 16 x 16. The reduced level is 32 x
        // 24, which gives 2 x 2 tiles, and the lower row of those tiles reaches past row 24.
        const uint32_t w = 64 / scale, h = 48 / scale;
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, scale == 1 ? 0 : FILETYPE_REDUCEDIMAGE);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        // The reduced level is LZW-compressed, so the file mixes two compressions across its
        // directories.
        TIFFSetField(tif, TIFFTAG_COMPRESSION, scale == 1 ? COMPRESSION_NONE : COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        std::vector<uint8_t> tile(16 * 16 * 3);
        for (uint32_t y = 0; y < h; y += 16)
            for (uint32_t x = 0; x < w; x += 16) {
                for (size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<uint8_t>(i + x + y);
                TIFFWriteTile(tif, tile.data(), x, y, 0, 0);
            }
        // Ends the current directory, so the next loop pass starts the reduced level in a new one.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

// Stripped TIFFs in layouts and compressions TRaster does not write.
void WriteLibTiff(const std::string& path, uint16_t compression, int samples, int bits, int rowsPerStrip,
                  bool bigEndian) {
    const uint32_t w = 9, h = 6;
    // The mode "wb" gives a big-endian file and "wl" a little-endian one.
    TIFF* tif = TIFFOpen(path.c_str(), bigEndian ? "wb" : "wl");
    if (!tif) return;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // Sized 2^min(bits, 8): 16 entries for 4-bit data and 256 for 16-bit data, capped so that the
    // unused map stays small. Only the palette case fills it.
    std::vector<uint16_t> map(size_t{1} << std::min(bits, 8));
    if (samples == 1 && bits == 4) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        // Spreads the entries over the full 16-bit range; with 16 entries each step is 65535 / 15
        // = 4369, so entry 15 is 65535.
        for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint16_t>(i * 65535 / (map.size() - 1));
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    }
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 118.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 118.0);
    // The row length comes from libtiff for the chosen layout, for example 5 bytes for 9 pixels at
    // 4 bits, 2 bytes at 1 bit, and 27 bytes for 8-bit RGB.
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tif)));
    for (uint32_t y = 0; y < h; ++y) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 13 + y * 7);
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
}

void WriteLibTiffSeeds(const std::string& dir) {
    WriteLibTiff(dir + "none-rgb.tif", COMPRESSION_NONE, 3, 8, 2, false);
    // Big-endian with LZW, and 3 rows per strip, so the 6 rows fill two strips.
    WriteLibTiff(dir + "lzw-grey-be.tif", COMPRESSION_LZW, 1, 8, 3, true);
    WriteLibTiff(dir + "deflate-rgb.tif", COMPRESSION_ADOBE_DEFLATE, 3, 8, 6, false);
    // Each row is its own strip, and the 4-bit palette case is the one that writes the colour map.
    WriteLibTiff(dir + "packbits-palette4.tif", COMPRESSION_PACKBITS, 1, 4, 1, false);
    WriteLibTiff(dir + "none-bilevel.tif", COMPRESSION_NONE, 1, 1, 6, false);
    WriteLibTiff(dir + "none-grey16.tif", COMPRESSION_NONE, 1, 16, 6, false);
    WriteTiledPyramidTiff(dir + "tiled-pyramid.tif");
}

// --- text files --------------------------------------------------------------

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the "\r\n" line ends exactly as written.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Gives SaveSettingsTo fixed answers, for example 3 pages with page 1 active, and ignores every
// setter.
class TSeedWindow : public ISettingsWindow {
public:
    int PageCount() const override { return 3; }
    int ActivePage() const override { return 1; }
    void SetActivePage(int) override {}
    std::vector<std::string> DirHistory() const override { return {"/tmp", "/"}; }
    void SetDirHistory(const std::vector<std::string>&) override {}
    int FilterCount(int) const override { return 4; }
    // Returns its argument, so each filter slot is saved with a different index.
    int FilterIndex(int which) const override { return which; }
    void SetFilterIndex(int, int) override {}
    std::string SourceDir(int) const override { return "/tmp"; }
    void SetSourceDir(int, const std::string&) override {}
    bool IncludeSubDir() const override { return true; }
    void SetIncludeSubDir(bool) override {}
    bool ShowInfo() const override { return false; }
    void SetShowInfo(bool) override {}
    void SetFlatStyleActive(bool) override {}
};

void WriteIniSeeds(const std::string& iniDir, const std::string& settingsDir) {
    // Covers a comment line, a line without '=', spaces and quotes around a value, a "$"-prefixed
    // number, a section and key named by non-ASCII bytes, an empty section, and "[main]", which
    // differs from "[Main]" only in case.
    const std::string small =
        "; comment\r\nfree line\r\n[Main]\r\nName=Value\r\nNumber=$1F\r\n Spaced = \"quoted value\" \r\n"
        "[\xCB\xE8\xF1\xF2]\r\n\xCA\xEB\xFE\xF7=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n[Empty]\r\n[main]\r\nname=second\r\n";
    WriteText(iniDir + "small.ini", small);
    WriteText(settingsDir + "small.ini", small);
    // The second call adds a second image section to the same file.
    WriteOrientationIni(iniDir + "models.ini", "/maps/M-34-37.tif", TOrientation{7400000, 5600000, 0.5, 0, 0, 0.5});
    WriteOrientationIni(iniDir + "models.ini", "/maps/M-34-38.tif", TOrientation{7410000, 5610000, 0.25, 1e-4, -1e-4, 0.25});

    // Saves the defaults with the seed window, then three changed globals without a window, and
    // finally restores the defaults.
    ResetSettingsToDefaults();
    TSeedWindow window;
    SaveSettingsTo(settingsDir + "defaults.ini", &window);
    RotateMinAng = 1.75f;
    JpegQuality = 40;
    PreviewZoom = 7;
    SaveSettingsTo(settingsDir + "changed.ini", nullptr);
    ResetSettingsToDefaults();
}

void WriteTemplateSeeds(const std::string& dir) {
    TFrameTemplates templates{};
    for (int k = 0; k < kFrameTemplateCount; ++k) {
        for (int i = 0; i < kFeatureGridSize; ++i)
            for (int j = 0; j < kFeatureGridSize; ++j)
                templates[k].Cells[i][j] = static_cast<float>((i * 7 + j * 3 + k) % 11) / 10.0f;
        templates[k].Empty = 0;
    }
    // One template is marked empty, so the seed file holds both kinds of template.
    templates[3].Empty = 1;
    SaveFrameTemplates(templates, dir + "pattern.img");
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with code 2 on wrong usage and with code 1 when a writer throws.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    try {
        WriteBmpSeeds(Dir(root, "BmpStreamFuzz"));
        WriteBmpSeeds(Dir(root, "RasterBmpFuzz"));
        // BmpStreamFuzz and RasterBmpFuzz both get the BMP and RLE seeds. The second WriteRleSeeds
        // call writes the same two files into BmpRleFuzz again.
        WriteRleSeeds(Dir(root, "BmpStreamFuzz"), Dir(root, "BmpRleFuzz"));
        WriteRleSeeds(Dir(root, "RasterBmpFuzz"), Dir(root, "BmpRleFuzz"));
        WriteJpegSeeds(Dir(root, "JpegFuzz"));
        WriteLibJpegSeeds(Dir(root, "JpegFuzz"));
        WriteRasterTiffSeeds(Dir(root, "TiffFuzz"), Dir(root, "TiffOrientationFuzz"));
        // The same libtiff-made files are seeded into all three TIFF targets.
        WriteLibTiffSeeds(Dir(root, "TiffFuzz"));
        WriteLibTiffSeeds(Dir(root, "TiffOrientationFuzz"));
        WriteLibTiffSeeds(Dir(root, "TiffReaderFuzz"));
        WriteIniSeeds(Dir(root, "IniFileFuzz"), Dir(root, "SettingsFuzz"));
        WriteTemplateSeeds(Dir(root, "FrameTemplatesFuzz"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
