#pragma once
// Fixtures of the built-in TIFF reader's tests: stripped TIFF files written
// by libtiff, libtiff's own reading of them, and a builder of TIFF files
// byte by byte for damaged and hostile ones.
#include "raster/dib/DIB.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tiffio.h>
#include <vector>

namespace tiffreadertest {

using Bytes = std::vector<uint8_t>;

// Sample c of pixel (x, y): runs of equal pixels between stretches of
// noise, so that LZW fills its table past every width change and PackBits
// meets both literal and repeat runs.
inline uint32_t Sample(int x, int y, int c) {
    if ((x / 8 + y / 3) % 3 == 0) return uint32_t(y * 29 + c * 71);
    uint32_t h = uint32_t(x * 73856093u) ^ uint32_t(y * 19349663u) ^ uint32_t(c * 83492791u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

struct TLibtiffSpec {
    int Width = 48;
    int Height = 40;
    int Samples = 1;
    int Bits = 8;
    uint16_t Photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t Compression = COMPRESSION_NONE;
    bool BigEndian = false;
    bool ExtraSample = false;  // the fourth sample of RGB, unspecified
    uint32_t RowsPerStrip = 16;
};

// Writes a stripped, contiguous TIFF with libtiff; samples come from Sample
// (masked to the bit depth), palette images get a colour map of distinct
// colours given with 16 bits (value * 257).
inline void WriteLibtiff(const std::string& path, const TLibtiffSpec& s) {
    TIFF* tif = TIFFOpen(path.c_str(), s.BigEndian ? "wb" : "wl");
    if (!tif) throw std::runtime_error("cannot create " + path);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(s.Width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(s.Height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(s.Bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(s.Samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.Photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.Compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.RowsPerStrip);
    if (s.Photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    if (s.ExtraSample) {
        uint16_t kind = EXTRASAMPLE_UNSPECIFIED;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    std::vector<uint16_t> map;
    if (s.Photometric == PHOTOMETRIC_PALETTE) {
        const size_t n = size_t(1) << s.Bits;
        map.resize(3 * n);
        for (size_t i = 0; i < 3 * n; ++i) map[i] = uint16_t(((i * 37 + 11) & 255) * 257);
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    for (int y = 0; y < s.Height; ++y) {
        Bytes line(size_t(lineBytes), 0);
        for (int x = 0; x < s.Width; ++x)
            for (int c = 0; c < s.Samples; ++c) {
                const uint32_t v = Sample(x, y, c) & ((1u << s.Bits) - 1);
                const int64_t bit = int64_t(x * s.Samples + c) * s.Bits;
                if (s.Bits == 16) std::memcpy(&line[size_t(bit / 8)], &v, 2);  // native order, as libtiff wants
                else line[size_t(bit / 8)] |= uint8_t(v << (8 - s.Bits - bit % 8));
            }
        if (TIFFWriteScanline(tif, line.data(), uint32_t(y), 0) < 0) throw std::runtime_error("scanline");
    }
    TIFFClose(tif);
}

// Every sample of every row as libtiff decodes it (16-bit samples in the
// machine's order), top row first.
inline std::vector<Bytes> ReadLibtiffRows(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) throw std::runtime_error("cannot open " + path);
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    std::vector<Bytes> rows(height, Bytes(size_t(TIFFScanlineSize(tif))));
    for (uint32_t y = 0; y < height; ++y)
        if (TIFFReadScanline(tif, rows[y].data(), y, 0) < 0) throw std::runtime_error("scanline");
    TIFFClose(tif);
    return rows;
}

// The colour of pixel (x, y) of a bitmap as 0x00RRGGBB, through the colour
// table for indexed bitmaps.
inline uint32_t ColourAt(TDIB& dib, int x, int y) {
    const uint32_t v = dib.Pixels(x, y);
    if (dib.BitCount() > 8) return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
    const TRGBQuad& q = dib.ColorTable[v];
    return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

// A classic TIFF put together entry by entry: the header, then the data
// blocks in the order added, the directory, and the values too long for
// their entries. Entries can be given with any count and value field, so
// that a test can make them lie.
class TTiffBuilder {
public:
    explicit TTiffBuilder(bool bigEndian = false) : big_(bigEndian) {}

    // A tag of integer values of the given type (RATIONAL: numerator,
    // denominator pairs).
    void Set(uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
        entries_[tag] = {type, uint32_t(type == 5 ? values.size() / 2 : values.size()), std::move(values), false, 0};
    }
    // A tag whose count and 4-byte value field are taken as given.
    void SetRaw(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
        entries_[tag] = {type, count, {}, true, field};
    }
    void Remove(uint16_t tag) { entries_.erase(tag); }
    // Places `bytes` in the file and returns their offset.
    uint32_t AddData(const Bytes& bytes) {
        const uint32_t at = uint32_t(8 + data_.size());
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return at;
    }
    // The offset the directory will have.
    uint32_t IfdOffset() const { return uint32_t(8 + data_.size()); }

    Bytes Build(uint16_t version = 42) const {
        Bytes out;
        out.push_back(big_ ? 'M' : 'I');
        out.push_back(big_ ? 'M' : 'I');
        Put(out, version, 2);
        Put(out, IfdOffset(), 4);
        out.insert(out.end(), data_.begin(), data_.end());
        uint32_t extra = uint32_t(out.size() + 2 + 12 * entries_.size() + 4);
        Bytes values;
        Put(out, uint32_t(entries_.size()), 2);
        for (const auto& [tag, e] : entries_) {
            Put(out, tag, 2);
            Put(out, e.Type, 2);
            Put(out, e.Count, 4);
            if (e.Raw) {
                Put(out, e.Field, 4);
                continue;
            }
            Bytes v;
            const int size = e.Type == 3 || e.Type == 8 ? 2 : e.Type == 1 || e.Type == 2 || e.Type == 6 ? 1 : 4;
            for (uint32_t x : e.Values) Put(v, x, size);
            if (v.size() <= 4) {
                v.resize(4, 0);
                out.insert(out.end(), v.begin(), v.end());
            } else {
                Put(out, extra + uint32_t(values.size()), 4);
                values.insert(values.end(), v.begin(), v.end());
            }
        }
        Put(out, 0, 4);
        out.insert(out.end(), values.begin(), values.end());
        return out;
    }

private:
    struct TEntry {
        uint16_t Type;
        uint32_t Count;
        std::vector<uint32_t> Values;
        bool Raw;
        uint32_t Field;
    };
    void Put(Bytes& out, uint32_t v, int size) const {
        for (int i = 0; i < size; ++i) out.push_back(uint8_t(v >> 8 * (big_ ? size - 1 - i : i)));
    }

    bool big_;
    Bytes data_;
    std::map<uint16_t, TEntry> entries_;
};

// The tags of a one-sample image of `width` x `height` whose strips are
// `strips` (stored bytes each, rows per strip `rowsPerStrip`).
inline void SetStripImage(TTiffBuilder& b, uint32_t width, uint32_t height, uint32_t bits, uint32_t samples,
                          uint32_t photometric, uint32_t compression, uint32_t rowsPerStrip,
                          const std::vector<Bytes>& strips) {
    std::vector<uint32_t> offsets, counts;
    for (const Bytes& s : strips) {
        offsets.push_back(b.AddData(s));
        counts.push_back(uint32_t(s.size()));
    }
    b.Set(256, 4, {width});
    b.Set(257, 4, {height});
    b.Set(258, 3, std::vector<uint32_t>(samples, bits));
    b.Set(259, 3, {compression});
    b.Set(262, 3, {photometric});
    b.Set(273, 4, offsets);
    b.Set(277, 3, {samples});
    b.Set(278, 4, {rowsPerStrip});
    b.Set(279, 4, counts);
}

}  // namespace tiffreadertest
