#include "raster/TileBand.h"

#include "core/MessageTable.h"
#include "raster/Stream.h"
#include "raster/dib/DIB.h"
#include "raster/dib/DIBMessages.h"

#include <cstring>

TTileBand::TTileBand(TDIB& bitmap, TTileLayout layout) : layout_(layout), height_(bitmap.Height()), bitmap_(&bitmap) {
    if (!bitmap.GetEmpty()) Decide(bitmap.BitCount(), bitmap.Image().ColorTable);
}

TTileBand::TTileBand(const TBmpRows& rows, int32_t width, int32_t height, int32_t bitCount, const TColorTable& table,
                     TTileLayout layout)
    : layout_(layout), height_(height), rows_(rows) {
    if (!rows.File) return;
    Decide(bitCount, table);
    mapped_ = std::make_unique<TMappedRows>(rows.File->FileName(), rows.DataOffset, rows.Stride,
                                            int64_t{width} * (bitCount / 8), height);
}

TTileBand::TTileBand(TRowRenderer render, int32_t width, int32_t bitCount, const TColorTable& table,
                     TTileLayout layout)
    : layout_(layout), render_(std::move(render)), renderedRowBytes_(int64_t{width} * (bitCount / 8)) {
    Decide(bitCount, table);
}

void TTileBand::Decide(int32_t bitCount, const TColorTable& table) {
    bpp_ = bitCount / 8;
    if (layout_ == TTileLayout::Grey) {
        // Copied unchanged only into a bitmap with the very same table.
        const TColorTable grey = MakeGreyColorTable();
        supported_ = bitCount == 8 && std::memcmp(table.data(), grey.data(), sizeof grey) == 0;
        return;
    }
    supported_ = bitCount == 8 || bitCount == 24 || bitCount == 32;
    // An index gives its entry's blue, green, red in a 24-bit bitmap, which
    // the exchange turns into red, green, blue.
    const bool swap = layout_ == TTileLayout::Rgb;
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& q = table[size_t(i)];
        table_[size_t(i)] = swap ? std::array<uint8_t, 3>{q.rgbRed, q.rgbGreen, q.rgbBlue}
                                 : std::array<uint8_t, 3>{q.rgbBlue, q.rgbGreen, q.rgbRed};
    }
}

void TTileBand::Load(int32_t top, int32_t bottom) {
    top_ = top;
    bottom_ = bottom;
    if (bitmap_) return;
    if (render_) {
        band_.resize(static_cast<size_t>(renderedRowBytes_ * (bottom - top + 1)));
        TPixelTarget rows(band_.data(), top, renderedRowBytes_, bpp_ * 8);
        render_(top, bottom, rows);
        return;
    }
    if (mapped_ && mapped_->Row(top) && mapped_->Row(bottom)) {
        if (top > 0) mapped_->Release(0, top - 1);  // the bands done
        mapped_->Prepare(top, bottom);
        return;
    }
    mapped_.reset();
    // The file holds the bottom row first: the band is one run of bytes.
    const int64_t bytes = int64_t{bottom - top + 1} * rows_.Stride;
    band_.resize(static_cast<size_t>(bytes));
    rows_.File->SetPosition(rows_.DataOffset + int64_t{height_ - 1 - bottom} * rows_.Stride);
    rows_.File->ReadBuffer(band_.data(), bytes);
}

const uint8_t* TTileBand::Row(int32_t y) const {
    if (bitmap_) return bitmap_->ScanLineReadOnly(y);
    if (mapped_) return mapped_->Row(y);
    if (render_) return band_.data() + int64_t{y - top_} * renderedRowBytes_;
    return band_.data() + int64_t{bottom_ - y} * rows_.Stride;
}

void TTileBand::PackTile(int32_t x, int32_t w, int32_t h, int32_t tileWidth, int32_t tileHeight,
                         uint8_t* tile) const {
    const int outBpp = layout_ == TTileLayout::Grey ? 1 : 3;
    const size_t rowBytes = static_cast<size_t>(tileWidth) * outBpp;
    const int64_t pieceBytes = int64_t{w} * bpp_;
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* src = Row(top_ + r) + int64_t{x} * bpp_;
        // The rows lie a whole image row apart: ask for the one after next
        // while this one is packed, which the processor would not guess.
        if (r + 2 < h) {
            const uint8_t* ahead = Row(top_ + r + 2) + int64_t{x} * bpp_;
            for (int64_t at = 0; at < pieceBytes; at += 64) __builtin_prefetch(ahead + at);
        }
        uint8_t* dst = tile + r * rowBytes;
        if (layout_ == TTileLayout::Grey)
            std::memcpy(dst, src, static_cast<size_t>(w));
        else if (bpp_ == 1)
            PackIndexedRow(src, dst, w, table_);
        else
            PackColourRow(src, bpp_, dst, w, layout_ == TTileLayout::Rgb);
        std::memset(dst + static_cast<size_t>(w) * outBpp, 0, static_cast<size_t>(tileWidth - w) * outBpp);
    }
    std::memset(tile + h * rowBytes, 0, (tileHeight - h) * rowBytes);
    // Rows of a file cut short meanwhile read as zeros: the tile is not the
    // image's.
    if (mapped_ && mapped_->Failed()) throw EReadError(MessageText(msgStreamReadError));
}
