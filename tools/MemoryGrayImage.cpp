/*
 * Keeps one byte per pixel in a row-major vector, either filled with one level or converted from a
 * QImage. The frame search reads it through GetGray, while tests write it with SetGray and
 * FillRect and check Reads.
 */
#include "tools/MemoryGrayImage.h"

#include <algorithm>

TMemoryGrayImage::TMemoryGrayImage(int32_t width, int32_t height, double dpi, uint8_t fill)
    : width_(width), height_(height), dpi_(dpi), gray_(static_cast<size_t>(width) * height, fill) {}

TMemoryGrayImage::TMemoryGrayImage(const QImage& image, double dpi)
    : TMemoryGrayImage(image.width(), image.height(), dpi) {
    // Converting to RGB32 lets every row be read as QRgb whatever the source format; a pure red
    // pixel (255, 0, 0) averages to 85.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width_; ++x)
            gray_[static_cast<size_t>(y) * width_ + x] =
                static_cast<uint8_t>((qRed(row[x]) + qGreen(row[x]) + qBlue(row[x])) / 3);
    }
}

int32_t TMemoryGrayImage::GetGray(int32_t x, int32_t y) {
    ++reads_;
    // The read is counted before the bounds check, so reads outside the image count too and give
    // 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return gray_[static_cast<size_t>(y) * width_ + x];
}

void TMemoryGrayImage::SetGray(int32_t x, int32_t y, uint8_t gray) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) gray_[static_cast<size_t>(y) * width_ + x] = gray;
}

void TMemoryGrayImage::FillRect(const TRect& r, uint8_t gray) {
    // Both bounds are inclusive and clipped to the image; a rectangle with Left > Right or Top >
    // Bottom fills nothing.
    for (int32_t y = std::max(r.Top, 0); y <= std::min(r.Bottom, height_ - 1); ++y)
        for (int32_t x = std::max(r.Left, 0); x <= std::min(r.Right, width_ - 1); ++x)
            gray_[static_cast<size_t>(y) * width_ + x] = gray;
}
