/*
 * TPixelSource reads pixels from a bitmap in memory or from a BMP file's bottom-up rows, and Load
 * copies a clipped box into a packed buffer. TPixelTarget writes into memory rows directly, or for
 * a file into a buffer: Begin prepares it for a run of rows, Row addresses it, and End writes it
 * out in one piece.
 */
#include "raster/PixelWindow.h"

#include "raster/dib/DIB.h"
#include "raster/Stream.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes a read at the box's last pixels may reach beyond them: four-byte
// gathers, and the rotation kernel's loads of eight pixels at a time.
constexpr size_t kReadSlack = 32;

}  // namespace

TPixelSource::TPixelSource(TDIB& bitmap)
    : width_(bitmap.Width()), height_(bitmap.Height()), bpp_(bitmap.BitCount() / 8) {
    imageTop_ = height_ > 0 ? bitmap.ScanLineReadOnly(0) : nullptr;
    imageRowStep_ = bitmap.RowStep();
}

TPixelSource::TPixelSource(const TBmpRows& rows, int32_t width, int32_t height, int32_t bitCount)
    : width_(width), height_(height), bpp_(bitCount / 8), rows_(rows) {}

const uint8_t* TPixelSource::SourceRow(int32_t y) const {
    return imageTop_ ? imageTop_ + y * imageRowStep_ : nullptr;
}

void TPixelSource::Load(const TRect& box) {
    box_ = TRect{std::max(box.Left, 0), std::max(box.Top, 0), std::min(box.Right, width_ - 1),
                 std::min(box.Bottom, height_ - 1)};
    // A box wholly outside the image becomes the empty box (0, 0, -1, -1) and nothing is read;
    // e.g. Left 120 on an image 100 wide clips to Left 120, Right 99.
    if (box_.Right < box_.Left || box_.Bottom < box_.Top) {
        box_ = TRect{0, 0, -1, -1};
        return;
    }
    const int64_t rowBytes = int64_t{box_.Right - box_.Left + 1} * bpp_;
    const int64_t left = int64_t{box_.Left} * bpp_;
    // The kReadSlack extra bytes keep the wide loads at the box's last pixels inside the buffer.
    buffer_.resize(static_cast<size_t>(rowBytes * (box_.Bottom - box_.Top + 1)) + kReadSlack);
    uint8_t* out = buffer_.data();
    for (int32_t y = box_.Top; y <= box_.Bottom; ++y, out += rowBytes) {
        if (const uint8_t* row = SourceRow(y)) {
            std::memcpy(out, row + left, static_cast<size_t>(rowBytes));
        } else {
            // File rows are bottom-up, so image row y is file row height - 1 - y; e.g. with height
            // 100, row 0 is the last row in the file.
            rows_.File->ReadBufferAt(rows_.DataOffset + int64_t{height_ - 1 - y} * rows_.Stride + left, out, rowBytes);
        }
    }
    rowStep_ = rowBytes;
    origin_ = buffer_.data();
}

uint32_t TPixelSource::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // The loaded box is tried first, then memory rows, and only then the file; a pixel outside the
    // image reads as 0.
    if (InBox(x, y)) return PixelValue(At(x, y), bpp_);
    if (const uint8_t* row = SourceRow(y)) return PixelValue(row + int64_t{x} * bpp_, bpp_);
    uint8_t bytes[4] = {};
    rows_.File->ReadBufferAt(rows_.DataOffset + int64_t{height_ - 1 - y} * rows_.Stride + int64_t{x} * bpp_, bytes,
                             bpp_);
    return PixelValue(bytes, bpp_);
}

TPixelTarget::TPixelTarget(TDIB& bitmap)
    : width_(bitmap.Width()), height_(bitmap.Height()), bpp_(bitmap.BitCount() / 8),
      firstRow_(height_ > 0 ? bitmap.ScanLine(0) : nullptr), rowStep_(bitmap.RowStep()) {}

TPixelTarget::TPixelTarget(uint8_t* firstRow, int32_t firstY, int64_t rowStep, int32_t bitCount)
    : bpp_(bitCount / 8), firstRow_(firstRow), firstY_(firstY), rowStep_(rowStep) {}

TPixelTarget::TPixelTarget(const TBmpRows& rows, int32_t width, int32_t height, int32_t bitCount)
    : width_(width), height_(height), bpp_(bitCount / 8), rows_(rows) {}

void TPixelTarget::Begin(int32_t top, int32_t bottom) {
    top_ = top;
    bottom_ = bottom;
    if (firstRow_) return;
    // Every pixel of the run is written; only the rows' padding is zeroed.
    buffer_.resize(static_cast<size_t>(int64_t{bottom - top + 1} * rows_.Stride));
    // Padding starts after width * bpp bytes of each row; e.g. width 3 at 3 bytes with stride 12
    // zeroes bytes 9..11 of every row.
    const int64_t pixels = int64_t{width_} * bpp_;
    for (int64_t at = pixels; at < static_cast<int64_t>(buffer_.size()); at += rows_.Stride)
        std::memset(buffer_.data() + at, 0, static_cast<size_t>(rows_.Stride - pixels));
}

uint8_t* TPixelTarget::Row(int32_t y) {
    // firstY_ lets a memory target whose first row is not image row 0 be addressed by image row.
    if (firstRow_) return firstRow_ + (y - firstY_) * rowStep_;
    // The file's rows are bottom-up: the run's bottom row comes first.
    return buffer_.data() + int64_t{bottom_ - y} * rows_.Stride;
}

void TPixelTarget::End() {
    if (firstRow_ || buffer_.empty()) return;
    // The buffer holds rows bottom..top in file order, so it starts at the file position of the
    // run's bottom row.
    rows_.File->SetPosition(rows_.DataOffset + int64_t{height_ - 1 - bottom_} * rows_.Stride);
    rows_.File->WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
}
