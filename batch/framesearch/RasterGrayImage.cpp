/*
 * Reads grey values from a raster through the cheapest of three readers, which the constructor
 * picks once: direct pixel rows when they can be reached, else a tile store for a tiled raster
 * read from its file, else a row store. Row and rectangle reads go straight to the pixels where
 * possible and otherwise through the kept values. Pixels outside the image read as 0.
 */
#include "batch/framesearch/RasterGrayImage.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterGrayRect.h"
#include "raster/RasterMessages.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The direct rows are tried first and kept only when Valid; only one of the three readers is ever
// set.
TRasterGrayImage::TRasterGrayImage(TRaster& raster, int64_t budgetBytes) : raster_(raster) {
    pixels_ = std::make_unique<TRasterPixelRows>(raster, budgetBytes);
    if (pixels_->Valid()) return;
    pixels_.reset();
    if (raster.Tiled() && !raster.IsFullInMemory())
        tiles_ = std::make_unique<TGrayTileStore>(raster, budgetBytes);
    else
        rows_ = std::make_unique<TGrayRowStore>(raster, budgetBytes);
}

void TRasterGrayImage::RaiseLostPage() const {
    RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {pixels_->FileName()});
}

void TRasterGrayImage::GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) {
    if (count <= 0) return;
    // A step below 1, or a row outside the image, is left to IGrayImage's own row read.
    if (step < 1 || y < 0 || y >= Height()) {
        IGrayImage::GetGrayRow(y, x0, step, count, gray);
        return;
    }
    if (pixels_ || (rows_ && step > 1 && raster_.IsFullInMemory())) {
        // Straight from the pixels: a row is a rectangle one row high.
        uint8_t* row = gray;
        ReadRectDirect(TRect{x0, y, static_cast<int32_t>(x0 + int64_t{step} * (count - 1)), y}, step, &row);
        return;
    }
    // The pixels inside the image: indices First .. Last; those outside are 0.
    const int64_t width = Width();
    // The first index whose column is not left of the image; with X0 = -5 and Step 2 it is (5 + 1)
    // / 2 = 3, column 1.
    const int64_t first = x0 >= 0 ? 0 : (-int64_t{x0} + step - 1) / step;
    // The last index inside; with Width 10, X0 = 1 and Step 2 it is (9 - 1) / 2 = 4, column 9,
    // unless Count is smaller.
    const int64_t last = std::min<int64_t>(count - 1, x0 >= width ? -1 : (width - 1 - x0) / step);
    if (first > last) {
        std::memset(gray, 0, static_cast<size_t>(count));
        return;
    }
    std::memset(gray, 0, static_cast<size_t>(first));
    std::memset(gray + last + 1, 0, static_cast<size_t>(count - 1 - last));
    const auto from = static_cast<int32_t>(x0 + first * step), n = static_cast<int32_t>(last - first + 1);
    if (tiles_) {
        tiles_->GetRow(y, from, step, n, gray + first);
        return;
    }
    // The row store's row is indexed by image column, not from From.
    const uint8_t* row = rows_->Row(y, from, step, n);
    for (int32_t i = 0; i < n; ++i) gray[first + i] = row[from + int64_t{step} * i];
}

void TRasterGrayImage::GetGrayRect(const TRect& r, int32_t step, uint8_t* const* rows) {
    if (r.Right < r.Left || step < 1 || !(pixels_ || (rows_ && raster_.IsFullInMemory()))) {
        IGrayImage::GetGrayRect(r, step, rows);  // through the kept values, row by row
        return;
    }
    ReadRectDirect(r, step, rows);
}

void TRasterGrayImage::ReadRectDirect(const TRect& r, int32_t step, uint8_t* const* rows) {
    // The columns inside the image are K = First .. Last.
    const int64_t count = (int64_t{r.Right} - r.Left) / step + 1;
    const int64_t first = r.Left >= 0 ? 0 : (-int64_t{r.Left} + step - 1) / step;
    const int64_t last = r.Left >= Width() ? -1 : std::min(count - 1, (int64_t{Width()} - 1 - r.Left) / step);
    const int32_t top = std::max(r.Top, 0), bottom = std::min(r.Bottom, Height() - 1);
    // Only the part inside the image is read below, so every row is zeroed first when the
    // rectangle reaches past any edge.
    if (first > 0 || last < count - 1 || top > r.Top || bottom < r.Bottom)
        for (int64_t y = r.Top; y <= r.Bottom; ++y)
            if (uint8_t* row = rows[y - r.Top]) std::memset(row, 0, static_cast<size_t>(count));
    if (first > last || top > bottom) return;
    // A member, so its storage is reused from call to call.
    std::vector<uint8_t*>& inside = insideRows_;
    inside.clear();
    for (int32_t y = top; y <= bottom; ++y) {
        uint8_t* row = rows[y - r.Top];
        // Shifted by First so that the caller's index First receives the first column inside.
        inside.push_back(row ? row + first : nullptr);
    }
    const TRect columns{static_cast<int32_t>(r.Left + first * step), top, static_cast<int32_t>(r.Left + last * step),
                        bottom};
    if (pixels_) {
        pixels_->GrayRect(columns, step, inside.data());
        // A page lost from the mapped file raises the read error here, after the read.
        CheckPixels();
    } else {
        ::GetGrayRect(raster_, columns, step, inside.data());
    }
}
