// A TIFF that is not read block by block (a stripped one, or a tiled one
// whose tiles are too large to cache ten of) is read band by band at open
// time (raster/tiff/TiffRowReader.h): into a BMP work copy, which the raster
// then reads like any BMP, or, with FullInMemory, into the whole image's
// bitmap. Memory stays bounded by one band whatever the image's size.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "raster/RasterBmpLayout.h"
#include "raster/RasterMessages.h"
#include "raster/tiff/TiffRowReader.h"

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

}  // namespace

void TRaster::CopyTiffToWorkFile(const std::string& fileName) {
    TTiffRowReader reader(tiff_, fileName);
    const bool grey = reader.Grey();
    // What the BMP cannot carry exactly, kept across the reopen.
    const float xResolution = xResolution_, yResolution = yResolution_;
    const int32_t quality = quality_;

    TTempFile file = NewWorkFile();
    bitCount_ = grey ? 8 : 24;
    colorCount_ = 0;  // a grey copy gets the grey ramp
    pixelFormat_ = PixelFormat888();
    const std::vector<uint8_t> head = BmpFileHead();
    const int64_t stride = BmpStride(width_, bitCount_);
    auto write = [&](int64_t offset, const uint8_t* bytes, size_t count) {
        if (!WriteAt(file.Fd(), offset, bytes, count)) RaiseError(MessageText(msgTempWriteError));
    };
    write(0, head.data(), head.size());
    std::vector<uint8_t> rows;
    reader.ReadAll([&](int32_t top, int32_t count, const uint32_t* rgba) {
        rows.resize(static_cast<size_t>(stride * count));
        RgbaToBmpRows(rgba, width_, count, grey, stride, rows.data());
        // The band's bottom row lies first in the file.
        write(static_cast<int64_t>(head.size()) + (int64_t{height_} - top - count) * stride, rows.data(), rows.size());
        PumpMessages();
    });

    Close();
    AdoptWorkFile(std::move(file));
    xResolution_ = xResolution;
    yResolution_ = yResolution;
    quality_ = quality;
}

void TRaster::ReadTiffRows(TDIB& bitmap) {
    TTiffRowReader reader(tiff_, fileName_);
    bitmap.SetSize(width_, height_, 32);
    reader.ReadAll([&](int32_t top, int32_t count, const uint32_t* rgba) {
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(bitmap.ScanLine(top + i), rgba + int64_t{i} * width_, size_t(width_) * 4);
        PumpMessages();
    });
    SwapRedBlue(bitmap);  // R, G, B, A in memory; the bitmap wants B, G, R
}
