#include "raster/PixelWindow.h"

#include "raster/dib/DIB.h"
#include "raster/Stream.h"

#include <algorithm>

TPixelSource::TPixelSource(TDIB& bitmap)
    : width_(bitmap.Width()), height_(bitmap.Height()), bpp_(bitmap.BitCount() / 8) {
    box_ = TRect{0, 0, width_ - 1, height_ - 1};
    origin_ = height_ > 0 ? bitmap.ScanLineReadOnly(0) : nullptr;
    rowStep_ = bitmap.RowStep();
}

TPixelSource::TPixelSource(const TBmpRows& rows, int32_t width, int32_t height, int32_t bitCount,
                           std::function<uint32_t(int32_t, int32_t)> fallback)
    : width_(width), height_(height), bpp_(bitCount / 8), rows_(rows), fallback_(std::move(fallback)) {}

void TPixelSource::Load(const TRect& box) {
    if (!rows_.File) return;  // held whole: everything is loaded
    box_ = TRect{std::max(box.Left, 0), std::max(box.Top, 0), std::min(box.Right, width_ - 1),
                 std::min(box.Bottom, height_ - 1)};
    if (box_.Right < box_.Left || box_.Bottom < box_.Top) {
        box_ = TRect{0, 0, -1, -1};
        return;
    }
    const int64_t rowBytes = int64_t{box_.Right - box_.Left + 1} * bpp_;
    buffer_.resize(static_cast<size_t>(rowBytes * (box_.Bottom - box_.Top + 1)));
    for (int32_t y = box_.Top; y <= box_.Bottom; ++y) {
        rows_.File->SetPosition(rows_.DataOffset + int64_t{height_ - 1 - y} * rows_.Stride + int64_t{box_.Left} * bpp_);
        rows_.File->ReadBuffer(buffer_.data() + (y - box_.Top) * rowBytes, rowBytes);
    }
    rowStep_ = rowBytes;
    origin_ = buffer_.data();
}

uint32_t TPixelSource::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (!InBox(x, y)) return fallback_ ? fallback_(x, y) : 0;
    return PixelValue(At(x, y), bpp_);
}

TPixelTarget::TPixelTarget(TDIB& bitmap) : height_(bitmap.Height()), bpp_(bitmap.BitCount() / 8), bitmap_(&bitmap) {}

TPixelTarget::TPixelTarget(const TBmpRows& rows, int32_t, int32_t height, int32_t bitCount)
    : height_(height), bpp_(bitCount / 8), rows_(rows) {}

void TPixelTarget::Begin(int32_t top, int32_t bottom) {
    top_ = top;
    bottom_ = bottom;
    if (!bitmap_) buffer_.assign(static_cast<size_t>(int64_t{bottom - top + 1} * rows_.Stride), 0);
}

uint8_t* TPixelTarget::Row(int32_t y) {
    if (bitmap_) return bitmap_->ScanLine(y);
    // The file's rows are bottom-up: the run's bottom row comes first.
    return buffer_.data() + int64_t{bottom_ - y} * rows_.Stride;
}

void TPixelTarget::End() {
    if (bitmap_ || buffer_.empty()) return;
    rows_.File->SetPosition(rows_.DataOffset + int64_t{height_ - 1 - bottom_} * rows_.Stride);
    rows_.File->WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
}
