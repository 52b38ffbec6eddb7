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

}  // namespace

void TRaster::GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) {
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

void GetGrayRect(TRaster& raster, const TRect& r, uint8_t* const* rows) {
    for (int32_t y = r.Top; y <= r.Bottom;) {
        const int32_t bottom = std::min(raster.BlockRectAt(TPoint{r.Left, y}).Bottom, r.Bottom);
        for (int32_t x = r.Left; x <= r.Right;) {
            TRasterBlock& block = raster.GetBlock(TPoint{x, y});
            const int32_t right = std::min(block.Rect.Right, r.Right);
            for (int32_t row = y; row <= bottom; ++row)
                GrayOfBitmapRow(block.Bitmap, row - block.Rect.Top, x - block.Rect.Left, 1, right - x + 1,
                                rows[row - r.Top] + (x - r.Left));
            x = right + 1;
        }
        y = bottom + 1;
    }
}
