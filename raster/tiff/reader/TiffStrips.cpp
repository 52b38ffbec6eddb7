/*
 * PlanStrips walks StripOffsets until Height rows are covered, giving each strip its row count and
 * stored size and checking both against the file. ReadStrips then decodes the strips in that order
 * and converts each file row into the next bitmap scan line. ReadStrips sizes its buffers from
 * those checked values.
 */
#include "raster/tiff/reader/TiffStrips.h"

#include "raster/dib/DIB.h"
#include "raster/tiff/reader/PackBits.h"
#include "raster/tiff/reader/TiffColor.h"
#include "raster/tiff/reader/TiffLzw.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

enum : uint32_t { kNone = 1, kLzw = 5, kPackBits = 32773 };

// The most bytes `stored` bytes can decode to: PackBits gives at most 128
// bytes for 2, an LZW code of at least 9 bits at most 4096 bytes.
int64_t MaxDecoded(uint32_t compression, int64_t stored) {
    // Worked numbers: 2 PackBits bytes give at most 128; 9 stored LZW bytes hold at most 8 codes
    // of 9 bits, so at most 8 * 4096 = 32768 bytes.
    if (compression == kPackBits) return stored * 64;
    if (compression == kLzw) return stored * 8 / 9 * 4096;
    return stored;
}

int64_t RowsOfStrip(const TTiffImageInfo& info, size_t strip) {
    // One strip holds the whole image, whatever RowsPerStrip says.
    if (info.StripOffsets.size() == 1 || info.RowsPerStrip.empty()) return info.Height;
    // The last value serves the strips after it.
    return info.RowsPerStrip[std::min(strip, info.RowsPerStrip.size() - 1)];
}

TTiffStrip CheckedStrip(const TTiffImageInfo& info, size_t i, int64_t rows, int64_t bytesPerLine,
                        const TTiffSource& source) {
    TTiffStrip strip{info.StripOffsets[i], 0, static_cast<int32_t>(rows)};
    const int64_t needed = rows * bytesPerLine;
    // An uncompressed strip is sized from its rows and BytesPerLine alone, so StripByteCounts is
    // ignored for it. A compressed strip takes its stored size from StripByteCounts and must be
    // able to decode to the rows it covers.
    if (info.Compression == kNone) {
        strip.Stored = needed;
    } else {
        if (i >= info.StripByteCounts.size()) RaiseTiffCorrupted();
        strip.Stored = info.StripByteCounts[i];
        if (needed > MaxDecoded(info.Compression, strip.Stored)) RaiseTiffCorrupted();
    }
    // Either kind must lie wholly inside the file before DecodeStrip reads it.
    if (!source.Holds(strip.Offset, strip.Stored)) RaiseTiffCorrupted();
    return strip;
}

void ConvertRgb8(const uint8_t* in, uint8_t* out, int64_t width, int samples) {
    for (int64_t x = 0; x < width; ++x, in += samples, out += 3) {
        // The file's R, G, B become the bitmap's B, G, R; with 4 samples the stride skips the
        // fourth.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

void PutBgr(uint8_t* out, TTiffRgb rgb) {
    out[0] = rgb.B;
    out[1] = rgb.G;
    out[2] = rgb.R;
}

// One row of the file into one row of the bitmap.
void ConvertLine(const TTiffPixelLayout& layout, int64_t width, bool bigEndian, const uint8_t* in, uint8_t* out) {
    switch (layout.Mode) {
        case TTiffLineMode::lmCopy:
            // Only BytesPerLine bytes are copied; the bitmap row may be longer because of its
            // 4-byte padding.
            std::memcpy(out, in, static_cast<size_t>(layout.BytesPerLine));
            break;
        case TTiffLineMode::lmGrey16:
            Copy16To8(in, out, width, 1, 1, bigEndian, false);
            break;
        case TTiffLineMode::lmRgb8:
            ConvertRgb8(in, out, width, layout.Samples);
            break;
        case TTiffLineMode::lmRgb16:
            Copy16To8(in, out, width, layout.Samples, 3, bigEndian, true);
            break;
        case TTiffLineMode::lmCmyk:
            for (int64_t x = 0; x < width; ++x, in += 4) PutBgr(out + 3 * x, CmykToRgb(in[0], in[1], in[2], in[3]));
            break;
        case TTiffLineMode::lmLab:
            // L is read unsigned, a and b as signed bytes.
            for (int64_t x = 0; x < width; ++x, in += 3)
                PutBgr(out + 3 * x, LabToRgb(in[0], static_cast<int8_t>(in[1]), static_cast<int8_t>(in[2])));
            break;
    }
}

// The strip's rows, decoded; what a short strip does not give stays 0.
std::vector<uint8_t> DecodeStrip(const TTiffStrip& strip, uint32_t compression, int64_t bytesPerLine,
                                 TTiffSource& source) {
    // The buffer starts zeroed and holds exactly the rows the strip covers; the byte counts the
    // decoders return are not used.
    std::vector<uint8_t> rows(static_cast<size_t>(strip.Rows * bytesPerLine));
    if (compression == kNone) {
        // For an uncompressed strip, CheckedStrip set Stored to exactly this buffer's size.
        source.ReadAt(strip.Offset, rows.data(), strip.Stored);
        return rows;
    }
    const std::vector<uint8_t> stored = source.ReadAt(strip.Offset, strip.Stored);
    const auto size = static_cast<int64_t>(rows.size());
    if (compression == kLzw) TiffLzwDecode(stored.data(), rows.data(), strip.Stored, size);
    else PackBitsDecode(stored.data(), rows.data(), strip.Stored, size);
    return rows;
}

}  // namespace

std::vector<TTiffStrip> PlanStrips(const TTiffImageInfo& info, const TTiffPixelLayout& layout,
                                   const TTiffSource& source) {
    std::vector<TTiffStrip> strips;
    int64_t rowsLeft = info.Height;
    // Offsets beyond those needed for Height rows are ignored. For example, Height 100 with
    // RowsPerStrip 30 gives strips of 30, 30, 30 and 10 rows.
    for (size_t i = 0; i < info.StripOffsets.size() && rowsLeft > 0; ++i) {
        const int64_t rows = std::min(RowsOfStrip(info, i), rowsLeft);
        // A strip of 0 rows is skipped; if no strip gives rows, rowsLeft stays above 0 and the
        // file is refused.
        if (rows == 0) continue;
        strips.push_back(CheckedStrip(info, i, rows, layout.BytesPerLine, source));
        rowsLeft -= rows;
    }
    // Too few offsets or rows to cover the height, including no StripOffsets at all, mean a
    // damaged file.
    if (rowsLeft > 0) RaiseTiffCorrupted();
    return strips;
}

void ReadStrips(const std::vector<TTiffStrip>& strips, const TTiffImageInfo& info, const TTiffPixelLayout& layout,
                TTiffSource& source, TDIB& bitmap) {
    // y runs across all strips. Their rows add up to Height, so y never passes the bitmap's last
    // line.
    int32_t y = 0;
    for (const TTiffStrip& strip : strips) {
        const std::vector<uint8_t> rows = DecodeStrip(strip, info.Compression, layout.BytesPerLine, source);
        for (int32_t r = 0; r < strip.Rows; ++r, ++y)
            ConvertLine(layout, info.Width, source.BigEndian(), rows.data() + r * layout.BytesPerLine,
                        bitmap.ScanLine(y));
    }
}
