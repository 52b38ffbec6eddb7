/*
 * Copies one rectangle into gray_ once, row after row with stride width_. Reads that lie wholly
 * inside the copy are served from it, and all others go to the image. The histogram of exactly
 * that rectangle is counted once and then cached.
 */
#include "batch/framesearch/GrayWindow.h"

#include <cstring>

namespace {

constexpr int64_t kMaxWindowPixels = int64_t{16} * 1024 * 1024;

}  // namespace

TGrayWindow::TGrayWindow(IGrayImage& image, const TRect& r) : image_(image), rect_(r) {
    width_ = int64_t{r.Right} - r.Left + 1;
    const int64_t height = int64_t{r.Bottom} - r.Top + 1;
    // An empty or oversized rectangle leaves kept_ false, so Holds fails everywhere.
    if (width_ <= 0 || height <= 0 || width_ * height > kMaxWindowPixels) return;
    gray_.resize(static_cast<size_t>(width_ * height));
    std::vector<uint8_t*> rows;
    for (int64_t i = 0; i < height; ++i) rows.push_back(gray_.data() + i * width_);
    image.GetGrayRect(r, 1, rows.data());
    kept_ = true;
}

void TGrayWindow::GetHistogramRect(TGrayCounts& counts, const TRect& r) {
    // Any other rectangle, or nothing kept, is counted afresh each time.
    if (!kept_ || r.Left != rect_.Left || r.Top != rect_.Top || r.Right != rect_.Right || r.Bottom != rect_.Bottom) {
        IGrayImage::GetHistogramRect(counts, r);
        return;
    }
    if (!counted_) {
        // The default counts rows through this object's GetGrayRow, so it reads from the copy.
        IGrayImage::GetHistogramRect(counts_, r);
        counted_ = true;
    }
    counts = counts_;
}

void TGrayWindow::GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) {
    // Partial overlaps and strided reads fall back to the default, whose GetGray calls still use
    // the copy.
    if (count > 0 && step == 1 && Holds(x0, y) && Holds(int64_t{x0} + count - 1, y)) {
        std::memcpy(gray, gray_.data() + Offset(x0, y), static_cast<size_t>(count));
        return;
    }
    IGrayImage::GetGrayRow(y, x0, step, count, gray);
}
