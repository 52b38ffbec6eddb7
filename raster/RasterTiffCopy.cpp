// A TIFF read band by band into a BMP work copy, which the raster then reads
// like any BMP:
//  - at open time, a TIFF that is not read block by block (a stripped one,
//    or a tiled one whose tiles are too large to cache ten of), or with
//    FullInMemory into the whole image's bitmap;
//  - the work copy of a changeable tiled TIFF held in blocks (MakeWorkCopy).
// Memory stays bounded by one band whatever the image's size.
//
// Tiles and strips of the usual layouts are decoded straight into the
// copy's rows (raster/tiff/TiffTileRows.h, TiffStripRows.h); everything else
// goes through libtiff's RGBA conversion (raster/tiff/TiffRowReader.h), or for a TIFF held in blocks
// through its blocks, so that the copy shows what the blocks show.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "raster/RasterBmpLayout.h"
#include "raster/RasterImageLimits.h"
#include "raster/RasterMessages.h"
#include "raster/Stream.h"
#include "raster/tiff/TiffRowReader.h"
#include "raster/tiff/TiffStripRows.h"
#include "raster/tiff/TiffTileRows.h"

#include <cstring>
#include <vector>

namespace {

// RGBA words (red in the low byte) to the rows of a bottom-up BMP of 8-bit
// grey or 24-bit B, G, R pixels: Out receives the band's rows bottom first.
void RgbaToBmpRows(const uint32_t* rows, int32_t width, int32_t count, bool grey, int64_t stride, uint8_t* out) {
    for (int32_t i = count - 1; i >= 0; --i, out += stride) {
        const uint32_t* p = rows + int64_t{i} * width;
        if (grey) {
            for (int32_t x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(p[x]);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            out[3 * x] = static_cast<uint8_t>(p[x] >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(p[x] >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(p[x]);
        }
    }
}

bool GreyPhotometric(TIFF* tif) {
    uint16_t photometric = 0;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
}

// The bits per pixel of the work copy of a TIFF held in blocks: the file's
// own where a BMP holds its pixels as they are (24, 32; 1, 4 and 8 of a
// grey image, whose copy gets the grey table), else 8-bit grey for a grey
// image and 24-bit colour for the rest (16-bit samples, palettes, ...).
uint8_t BlockTiffCopyBits(uint8_t bitCount, bool grey) {
    if (bitCount == 24 || bitCount == 32) return bitCount;
    if (grey && (bitCount == 1 || bitCount == 4 || bitCount == 8)) return bitCount;
    return grey ? 8 : 24;
}

}  // namespace

void TRaster::CopyTiffToWorkFile(const std::string& fileName) {
    // What the BMP cannot carry exactly, kept across the reopen.
    const float xResolution = xResolution_, yResolution = yResolution_;
    const int32_t quality = quality_;

    TTiffRowReader reader(tiff_, fileName);
    const bool grey = reader.Grey();
    TTempFile file = NewWorkFile();
    StartTiffWorkFile(grey ? 8 : 24);
    if (!WriteTiffTileRows(file, fileName) && !WriteTiffStripRows(file, fileName)) {
        const std::vector<uint8_t> head = BmpFileHead();
        const int64_t stride = BmpStride(width_, bitCount_);
        WriteWorkFileAt(file, 0, head.data(), head.size());
        std::vector<uint8_t> rows;
        reader.ReadAll([&](int32_t top, int32_t count, const uint32_t* rgba) {
            rows.resize(static_cast<size_t>(stride * count));
            RgbaToBmpRows(rgba, width_, count, grey, stride, rows.data());
            // The band's bottom row lies first in the file.
            WriteWorkFileAt(file, static_cast<int64_t>(head.size()) + (int64_t{height_} - top - count) * stride,
                            rows.data(), rows.size());
            PumpWhileLoading();
        });
    }

    Close();
    AdoptWorkFile(std::move(file));
    xResolution_ = xResolution;
    yResolution_ = yResolution;
    quality_ = quality;
}

void TRaster::CopyBlockTiffToWorkFile() {
    TTempFile file = NewWorkFile();
    const uint8_t bitCount = bitCount_;
    const int32_t colorCount = colorCount_;
    const TDIBPixelFormat pixelFormat = pixelFormat_;
    try {
        StartTiffWorkFile(BlockTiffCopyBits(bitCount_, GreyPhotometric(tiff_)));
        // Other layouts through the blocks (TIFFReadRGBATile), as the raster
        // reads them while it holds the image in blocks.
        if (!WriteTiffTileRows(file, fileName_)) WriteBmpFile(file.Name());
    } catch (...) {
        bitCount_ = bitCount;
        colorCount_ = colorCount;
        pixelFormat_ = pixelFormat;
        throw;
    }
    // Like any work copy, it is read back as a BMP: the resolution as the
    // header gives it, no JPEG quality.
    Close();
    AdoptWorkFile(std::move(file));
}

void TRaster::StartTiffWorkFile(uint8_t bitCount) {
    bitCount_ = bitCount;
    colorCount_ = 0;  // a grey copy gets the grey ramp
    pixelFormat_ = PixelFormat888();
}

bool TRaster::WriteTiffTileRows(const TTempFile& file, const std::string& fileName) {
    if (!TTiffTileRows::Supports(tiff_, bitCount_)) return false;
    TTiffTileRows tiles(tiff_, fileName, bitCount_);
    const int64_t stride = BmpStride(width_, bitCount_);
    // A row of tiles is one band: too wide a band is left to the other ways.
    if (!tiles.Usable() || tiles.BandBytes(stride) > kMaxTileBytes) return false;
    const std::vector<uint8_t> head = BmpFileHead();
    WriteWorkFileAt(file, 0, head.data(), head.size());
    std::vector<uint8_t> rows(static_cast<size_t>(tiles.BandBytes(stride)), 0);
    for (int32_t top = 0; top < height_; top += tiles.TileHeight()) {
        const int32_t count = std::min(tiles.TileHeight(), height_ - top);
        tiles.ReadTileRow(top, count, rows.data(), stride);
        // The band's bottom row lies first in the file.
        WriteWorkFileAt(file, static_cast<int64_t>(head.size()) + (int64_t{height_} - top - count) * stride,
                        rows.data(), static_cast<size_t>(stride * count));
        PumpWhileLoading();
    }
    return true;
}

bool TRaster::WriteTiffStripRows(const TTempFile& file, const std::string& fileName) {
    if (!TTiffStripRows::Supports(tiff_, bitCount_)) return false;
    TTiffStripRows strips(tiff_, fileName, bitCount_);
    if (!strips.Usable()) return false;
    const int64_t stride = BmpStride(width_, bitCount_);
    const std::vector<uint8_t> head = BmpFileHead();
    WriteWorkFileAt(file, 0, head.data(), head.size());
    strips.ReadAll(stride, [&](int32_t top, int32_t count, const uint8_t* rows) {
        // The band's bottom row lies first in the file.
        WriteWorkFileAt(file, static_cast<int64_t>(head.size()) + (int64_t{height_} - top - count) * stride, rows,
                        static_cast<size_t>(stride * count));
        PumpWhileLoading();
    });
    return true;
}

void TRaster::WriteWorkFileAt(const TTempFile& file, int64_t offset, const uint8_t* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
        const size_t piece = std::min(count - done, static_cast<size_t>(kWritePiece));
        if (!WriteAt(file.Fd(), offset + static_cast<int64_t>(done), bytes + done, piece))
            RaiseError(MessageText(msgTempWriteError));
        done += piece;
    }
}

void TRaster::ReadTiffRows(TDIB& bitmap) {
    TTiffRowReader reader(tiff_, fileName_);
    bitmap.SetSize(width_, height_, 32);
    reader.ReadAll([&](int32_t top, int32_t count, const uint32_t* rgba) {
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(bitmap.ScanLine(top + i), rgba + int64_t{i} * width_, size_t(width_) * 4);
        PumpWhileLoading();
    });
    SwapRedBlue(bitmap);  // R, G, B, A in memory; the bitmap wants B, G, R
}
