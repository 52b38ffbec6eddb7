/*
 * Builds small TIFF files with libtiff for tests and reads them back in two ways: whole-image
 * pixels through libtiff's RGBA decoder, and a hand parse of a classic TIFF's first directory.
 * WriteTiff makes one 8-bit directory, tiled or stripped, optionally JPEG-compressed and with
 * resolution tags, from a pixel generator. WriteMultiTiff chains flat-coloured directories.
 * ParseRaw, Get and TypeSize walk the directory's 12-byte entries so tests can check tags and
 * offsets byte for byte, and ReadBytes and WriteBytes move whole files in and out of strings.
 */
#pragma once
// Small TIFF fixtures made at test time, and plain readers of what a file
// holds (raw directory entries, pixels decoded by libtiff itself).
#include "raster/tiff/TiffFile.h"

#include <cstdint>
#include <functional>
#include <fstream>
#include <string>
#include <tiffio.h>
#include <vector>

namespace tifftest {

// A pixel generator: R, G, B of column x, row y.
using TPixelFn = std::function<void(int x, int y, uint8_t rgb[3])>;

// Each channel wraps modulo 256 through the uint8_t cast; for example x = 40, y = 3 gives red 283,
// stored as 27.
inline void Gradient(int x, int y, uint8_t rgb[3]) {
    rgb[0] = uint8_t(x * 7 + y);
    rgb[1] = uint8_t(y * 5);
    rgb[2] = uint8_t((x ^ y) * 3);
}

// With Samples = 1, only the generator's red value is written as the grey level.
struct TTiffSpec {
    int Width = 300;
    int Height = 200;
    int Samples = 3;            // 1 grey, 3 RGB
    int TileSize = 256;         // 0: stripped
    uint16_t Compression = COMPRESSION_JPEG;
    int Quality = 75;
    bool BigEndian = false;
    uint16_t ResolutionUnit = 0;  // 0: no resolution tags
    float XResolution = 0;
    float YResolution = 0;
    TPixelFn Pixel = Gradient;
};

// Writes a tiled (or stripped) 8-bit TIFF with libtiff directly.
inline void WriteTiff(const std::string& path, const TTiffSpec& s) {
    // Mode "wb" writes a big-endian file and "wl" a little-endian one.
    TIFF* tif = TIFFOpen(path.c_str(), s.BigEndian ? "wb" : "wl");
    if (!tif) throw std::runtime_error("cannot create " + path);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(s.Width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(s.Height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.Samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.Compression);
    // The resolution tags are written only when a unit is set; libtiff reads rational values from
    // the variadic arguments as double.
    if (s.ResolutionUnit) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, s.ResolutionUnit);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, double(s.XResolution));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, double(s.YResolution));
    }
    if (s.Compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, s.Quality);
    // Three-sample JPEG is stored as YCbCr without subsampling, and JPEGCOLORMODE_RGB makes
    // libtiff convert the RGB buffers handed to it.
    if (s.Samples == 3 && s.Compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.Samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    }
    // Tiles at the right and bottom edges reach past the image, so pixels outside it are left
    // zero; stride is the buffer's row length in bytes.
    auto fill = [&](std::vector<uint8_t>& buf, int x0, int y0, int w, int h, int stride) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t rgb[3] = {0, 0, 0};
                if (x0 + x < s.Width && y0 + y < s.Height) s.Pixel(x0 + x, y0 + y, rgb);
                uint8_t* p = buf.data() + size_t(y) * stride + size_t(x) * s.Samples;
                for (int c = 0; c < s.Samples; ++c) p[c] = s.Samples == 1 ? rgb[0] : rgb[c];
            }
    };
    if (s.TileSize > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(s.TileSize));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(s.TileSize));
        // Every tile is written at full size, so a 300 x 200 image with 256-pixel tiles gives two
        // tiles, the right one holding 44 real columns.
        std::vector<uint8_t> tile(size_t(s.TileSize) * s.TileSize * s.Samples);
        for (int y = 0; y < s.Height; y += s.TileSize)
            for (int x = 0; x < s.Width; x += s.TileSize) {
                fill(tile, x, y, s.TileSize, s.TileSize, s.TileSize * s.Samples);
                TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, x, y, 0, 0), tile.data(), tmsize_t(tile.size()));
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
        std::vector<uint8_t> strip(size_t(16) * s.Width * s.Samples);
        // For 200 rows the last strip has 200 - 192 = 8 rows, and only those 8 rows' bytes are
        // passed to the encoder.
        for (int y = 0; y < s.Height; y += 16) {
            int h = std::min(16, s.Height - y);
            fill(strip, 0, y, s.Width, h, s.Width * s.Samples);
            TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y, 0), strip.data(),
                                  tmsize_t(size_t(h) * s.Width * s.Samples));
        }
    }
    TIFFClose(tif);
}

// A directory of a multi-directory file.
struct TDirSpec {
    int Width = 64;
    int Height = 64;
    int TileSize = 16;          // 0: stripped
    uint32_t SubfileType = 0;   // 1: reduced-resolution image
};

// Writes uncompressed RGB directories one after the other (grey-level
// pixels, value = directory index * 40).
inline void WriteMultiTiff(const std::string& path, const std::vector<TDirSpec>& dirs) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot create " + path);
    for (size_t d = 0; d < dirs.size(); ++d) {
        const TDirSpec& s = dirs[d];
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, s.SubfileType);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(s.Width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(s.Height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Every sample of directory d is d * 40, wrapping past 255, so directory 6 holds 24.
        const uint8_t value = uint8_t(d * 40);
        if (s.TileSize > 0) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(s.TileSize));
            TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(s.TileSize));
            std::vector<uint8_t> tile(size_t(s.TileSize) * s.TileSize * 3, value);
            for (int y = 0; y < s.Height; y += s.TileSize)
                for (int x = 0; x < s.Width; x += s.TileSize)
                    TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, x, y, 0, 0), tile.data(), tmsize_t(tile.size()));
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(s.Height));
            std::vector<uint8_t> strip(size_t(s.Width) * s.Height * 3, value);
            TIFFWriteEncodedStrip(tif, 0, strip.data(), tmsize_t(strip.size()));
        }
        // Closes the current directory so that the next fields start a new one.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

// The whole image as libtiff's RGBA words, top row first.
inline std::vector<uint32_t> DecodeRgba(const std::string& path, int* w = nullptr, int* h = nullptr) {
    // On failure to open or decode, returns an empty vector and leaves w and h unchanged.
    TIFF* tif = TiffOpenFile(path, "r");
    if (!tif) return {};
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> px(size_t(width) * height);
    // ORIENTATION_TOPLEFT puts the top row first whatever the file's orientation; the last
    // argument 0 keeps reading past errors. The words are unpacked with TIFFGetR through TIFFGetA.
    int ok = TIFFReadRGBAImageOriented(tif, width, height, px.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    if (!ok) return {};
    if (w) *w = int(width);
    if (h) *h = int(height);
    return px;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A raw view of a classic TIFF's first directory.
struct TRawEntry {
    uint16_t Tag, Type;
    uint32_t Count, Value;
    std::string Data;  // the value bytes, wherever they are stored
};

struct TRawTiff {
    bool Big = false;
    uint32_t IfdOffset = 0;
    uint32_t NextIfd = 0;
    std::vector<TRawEntry> Entries;
    // Returns the first entry with this tag, or null when the directory has none.
    const TRawEntry* Find(uint16_t tag) const {
        for (const auto& e : Entries)
            if (e.Tag == tag) return &e;
        return nullptr;
    }
};

// Reads size bytes starting at offset at as an unsigned number: in big-endian order as stored,
// otherwise reversed, so bytes 01 02 give 0x0201 little-endian. string::at throws
// std::out_of_range past the end.
inline uint32_t Get(const std::string& b, size_t at, int size, bool big) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        uint8_t byte = uint8_t(b.at(at + size_t(big ? i : size - 1 - i)));
        v = v << 8 | byte;
    }
    return v;
}

// Byte sizes of the TIFF field types: BYTE, ASCII, SBYTE and UNDEFINED are 1; SHORT and SSHORT 2;
// LONG, SLONG and FLOAT 4; RATIONAL, SRATIONAL and DOUBLE 8. Any other type is counted as 4.
inline int TypeSize(uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: return 4;
        case 5: case 10: case 12: return 8;
        default: return 4;
    }
}

// Byte order comes from the first byte, 'M' for big-endian, and the first directory's offset from
// bytes 4 to 7. Each entry holds tag, type, count and a four-byte value or offset; the
// next-directory offset follows the last entry.
inline TRawTiff ParseRaw(const std::string& b) {
    TRawTiff t;
    t.Big = b.at(0) == 'M';
    t.IfdOffset = Get(b, 4, 4, t.Big);
    uint32_t n = Get(b, t.IfdOffset, 2, t.Big);
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = t.IfdOffset + 2 + 12 * i;
        TRawEntry e{uint16_t(Get(b, at, 2, t.Big)), uint16_t(Get(b, at + 2, 2, t.Big)), Get(b, at + 4, 4, t.Big),
                    Get(b, at + 8, 4, t.Big), {}};
        size_t bytes = size_t(TypeSize(e.Type)) * e.Count;
        // Values of more than four bytes are read at the offset in Value; smaller ones are the
        // entry's four inline bytes, padding included, so a single SHORT gives 4 bytes.
        e.Data = bytes > 4 ? b.substr(e.Value, bytes) : b.substr(at + 8, 4);
        t.Entries.push_back(e);
    }
    t.NextIfd = Get(b, t.IfdOffset + 2 + 12 * n, 4, t.Big);
    return t;
}

// The first tile's offset (TileOffsets[0]).
inline uint32_t FirstTileOffset(const std::string& b) {
    TRawTiff t = ParseRaw(b);
    const TRawEntry* e = t.Find(TIFFTAG_TILEOFFSETS);
    if (!e) return 0;
    // A single offset sits inline in Value; otherwise Value points at the offset array and its
    // first four bytes are read. Returns 0 when there is no TileOffsets tag, as in a stripped
    // file.
    return e->Count == 1 ? e->Value : Get(b, e->Value, 4, t.Big);
}

}  // namespace tifftest
