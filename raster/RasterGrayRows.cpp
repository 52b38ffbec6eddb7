// Grey values of a row of pixels at once, for the histograms and the frame
// search: one block lookup per row instead of one per pixel, and rows of a
// BMP held in blocks read straight from the file when their band is not
// cached, so that a sparse histogram or a scan line reads only the pixels it
// needs instead of whole bands. Rectangles are read block by block.
#include "raster/Raster.h"
#include "raster/RasterGrayRect.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterMessages.h"

#include <algorithm>
#include <vector>

namespace {

int32_t GrayOf(TColor c) { return static_cast<int32_t>(((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3); }

// GetGray of 24- or 32-bit pixels at P, P + Step pixels, ...: the bytes of
// a pixel are blue, green, red (and a fourth one that GetGray ignores); the
// sum does not depend on their order.
// Consecutive 24-bit pixels, the common case of a frame search row: built
// for AVX2 processors too, whose compiled loop takes many pixels at a time.
__attribute__((target_clones("avx2", "default"))) void GrayOfBgrRun(const uint8_t* p, int32_t count,
                                                                    uint8_t* gray) {
    for (int32_t i = 0; i < count; ++i) gray[i] = static_cast<uint8_t>((p[3 * i] + p[3 * i + 1] + p[3 * i + 2]) / 3);
}

void GrayOfBgrBytes(const uint8_t* p, int32_t bytesPerPixel, int32_t step, int32_t count, uint8_t* gray) {
    if (step == 1 && bytesPerPixel == 3) {
        GrayOfBgrRun(p, count, gray);
        return;
    }
    const int64_t advance = int64_t{step} * bytesPerPixel;
    for (int32_t i = 0; i < count; ++i, p += advance) gray[i] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
}

// GetGray of Count pixels of row Row of Bitmap, from column X0 in steps of
// Step; the columns lie inside the bitmap.
void GrayOfBitmapRow(TDIB& bitmap, int32_t row, int32_t x0, int32_t step, int32_t count, uint8_t* gray) {
    const int32_t bitCount = bitmap.BitCount();
    if (bitCount == 24 || bitCount == 32) {
        const int32_t bytes = bitCount / 8;
        GrayOfBgrBytes(bitmap.ScanLineReadOnly(row) + int64_t{x0} * bytes, bytes, step, count, gray);
        return;
    }
    for (int32_t i = 0, x = x0; i < count; ++i, x += step)
        gray[i] = static_cast<uint8_t>(GrayOf(bitmap.Pixels(x, row)));
}

// Rows of a rectangle lie a whole image row apart in memory, too far for
// the processor to guess the next: the pixels of the row this many rows
// ahead are asked for while a row is converted, so that reading a block
// held in memory waits for memory once per rectangle, not once per row.
constexpr int32_t kPrefetchRows = 4;

void PrefetchRow(TDIB& bitmap, int32_t row, int32_t x0, int32_t step, int32_t count) {
    const int32_t bitCount = bitmap.BitCount();
    if (bitCount != 24 && bitCount != 32) return;
    const int64_t bytes = bitCount / 8, advance = bytes * step;
    const uint8_t* p = bitmap.ScanLineReadOnly(row) + x0 * bytes;
    if (advance >= 64) {  // a line of memory for each pixel
        for (int32_t i = 0; i < count; ++i) __builtin_prefetch(p + i * advance);
        return;
    }
    const int64_t span = (count - 1) * advance + bytes;
    for (int64_t offset = 0; offset < span; offset += 64) __builtin_prefetch(p + offset);
    __builtin_prefetch(p + span - 1);
}

}  // namespace

void TRaster::GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) {
    RefuseReadWhileLoading();
    if (count <= 0) return;
    const int64_t last = x0 + int64_t{step} * (count - 1);
    if (step >= 1 && y >= 0 && y < height_ && x0 >= 0 && last < width_) {
        TRasterBlock* block = blocks_.Find(TPoint{x0, y});
        if (block && block->Rect.Right >= last) {
            GrayOfBitmapRow(block->Bitmap, y - block->Rect.Top, x0 - block->Rect.Left, step, count, gray);
            return;
        }
        // A changed block is always in the cache (it is written back when
        // it is evicted), so the file holds the current pixels of this row.
        if (fileType_ == ftBmp && !wholeImage_ && rowsPerBlock_ > 0 && bmpStream_) {
            const int64_t rowOffset = dataOffset_ + int64_t{height_ - 1 - y} * stride_;
            if (bitCount_ == 24 || bitCount_ == 32) {
                // Only the bytes from the first to the last pixel asked for.
                const int32_t bytes = bitCount_ / 8;
                std::vector<uint8_t> pixels(static_cast<size_t>((last - x0 + 1) * bytes));
                const auto size = static_cast<int64_t>(pixels.size());
                int64_t done = -1;
                try {
                    bmpStream_->SetPosition(rowOffset + int64_t{x0} * bytes);
                    done = bmpStream_->Read(pixels.data(), size);
                } catch (...) {
                }
                if (done != size) RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {bmpStream_->FileName()});
                GrayOfBgrBytes(pixels.data(), bytes, step, count, gray);
            } else {
                TDIB row;
                SizeBmpBitmap(row, width_, 1);
                ReadBmpRows(TRect{0, y, width_ - 1, y}, row);
                GrayOfBitmapRow(row, 0, x0, step, count, gray);
            }
            return;
        }
    }
    // Tiles, pixels outside the image: one pixel at a time.
    for (int32_t i = 0; i < count; ++i) {
        const int64_t x = x0 + int64_t{step} * i;
        gray[i] = x >= 0 && x < width_ ? static_cast<uint8_t>(GetGray(static_cast<int32_t>(x), y)) : 0;
    }
}

void GetGrayRect(TRaster& raster, const TRect& r, uint8_t* const* rows) { GetGrayRect(raster, r, 1, rows); }

void GetGrayRect(TRaster& raster, const TRect& r, int32_t step, uint8_t* const* rows) {
    for (int32_t y = r.Top; y <= r.Bottom;) {
        const int32_t bottom = std::min(raster.BlockRectAt(TPoint{r.Left, y}).Bottom, r.Bottom);
        for (int64_t k = 0; r.Left + k * step <= r.Right;) {
            // The columns of this block: Left + K * Step .. Left + Last * Step.
            const auto x = static_cast<int32_t>(r.Left + k * step);
            TRasterBlock& block = raster.GetBlock(TPoint{x, y});
            const int64_t last = (std::min(block.Rect.Right, r.Right) - int64_t{r.Left}) / step;
            const auto count = static_cast<int32_t>(last - k + 1);
            const int32_t top = block.Rect.Top, left = x - block.Rect.Left;
            for (int32_t row = y; row <= bottom; ++row) {
                const int32_t ahead = row + kPrefetchRows;
                if (ahead <= bottom && rows[ahead - r.Top]) PrefetchRow(block.Bitmap, ahead - top, left, step, count);
                if (rows[row - r.Top]) GrayOfBitmapRow(block.Bitmap, row - top, left, step, count, rows[row - r.Top] + k);
            }
            k = last + 1;
        }
        y = bottom + 1;
    }
}

void GrayOfBgrPixels(const uint8_t* p, int32_t bytesPerPixel, int32_t step, int32_t count, uint8_t* gray) {
    GrayOfBgrBytes(p, bytesPerPixel, step, count, gray);
}
