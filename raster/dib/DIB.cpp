/*
 * A TDIB points at a shared pixel store and mirrors its fields in members of its own. Copies share
 * one store: every method that writes pixels first calls MakePrivate, which gives this TDIB its
 * own expanded store, while readers only call Decompress. SetImage is the single place where the
 * store changes and the mirrored fields are refreshed. Mirror reports its progress to OnProgress
 * through the Progress helpers, which turn rows into percentages and redraw rectangles.
 */
#include "raster/dib/DIB.h"

#include "raster/dib/DIBColor.h"
#include "raster/dib/DIBErrors.h"
#include "raster/dib/DIBMessages.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// Starts on the empty store through SetImage, so the mirrored fields match it from the start.
TDIB::TDIB() { SetImage(EmptyDIBImage()); }

// A copy only takes the source's store; the pixels are not duplicated until one side writes.
TDIB::TDIB(const TDIB& source) : TDIB() { Assign(&source); }

TDIB& TDIB::operator=(const TDIB& source) {
    Assign(&source);
    return *this;
}

// Releasing the store never fails: the destructor only lets go of it.
TDIB::~TDIB() = default;

void TDIB::Assign(const TDIB* source) {
    // A null source clears; assigning a TDIB to itself changes nothing.
    if (!source) Clear();
    else if (source != this) SetImage(source->image_);
}

void TDIB::Clear() { SetImage(EmptyDIBImage()); }

void TDIB::SetImage(std::shared_ptr<TDIBSharedImage> value) {
    // Keeping the same store also keeps ColorTable as edited, since UpdatePalette lets it differ
    // from the store's until applied.
    if (value == image_) return;
    image_ = std::move(value);
    const TDIBSharedImage& img = *image_;
    // Every cached field is reloaded here, so any change of store must go through SetImage or
    // these go stale.
    ColorTable = img.ColorTable;
    PixelFormat = img.PixelFormat;
    bitCount_ = img.BitCount;
    height_ = img.Height;
    rowStep_ = img.RowStep;
    currentPixelFormat_ = img.PixelFormat;
    pBits_ = img.PBits;
    size_ = img.Size;
    topRow_ = img.TopRow;
    width_ = img.Width;
    rowSize_ = img.RowSize;
}

int32_t TDIB::ColorCount() const { return image_->ColorCount; }
int32_t TDIB::BitmapInfoSize() const { return image_->BitmapInfoSize; }
bool TDIB::Compressed() const { return image_->Compressed; }
bool TDIB::MemoryImage() const { return image_->MemoryImage; }

void TDIB::SetWidth(int32_t value) {
    if (value <= 0) Clear();
    else if (GetEmpty()) SetSize(value, std::max(height_, 1), 8);
    else SetSize(value, height_, bitCount_);
}

void TDIB::SetHeight(int32_t value) {
    if (value <= 0) Clear();
    else if (GetEmpty()) SetSize(std::max(width_, 1), value, 8);
    else SetSize(width_, value, bitCount_);
}

void TDIB::SetSize(int32_t width, int32_t height, int32_t bitCount) {
    // The pixel format chooses between 5-5-5 and 5-6-5 at 16 bits; every
    // other bit count is 8-8-8. So a format left over from a 16-bit image
    // does not make every later size fail.
    const TDIBPixelFormat format = bitCount == 16 ? PixelFormat : PixelFormat888();
    // When nothing changes, the store and its pixels are kept as they are.
    if (width == width_ && height == height_ && bitCount == bitCount_ && SameMasks(currentPixelFormat_, format))
        return;
    if (width <= 0 || height <= 0) {
        Clear();
        return;
    }
    auto image = std::make_shared<TDIBSharedImage>();
    // The new store takes the current ColorTable, including edits not yet applied, and keeps the
    // memory-image kind.
    image->NewImage(width, height, bitCount, format, ColorTable, image_->MemoryImage, false);
    SetImage(std::move(image));
    PaletteModified = true;
}

void TDIB::MakePrivate(bool keepMemoryImage) {
    const bool shared = image_.use_count() > 1;
    // A new store is made when another TDIB shares this one, when it holds RLE data, or when a
    // memory image must become a section.
    if (!shared && !image_->Compressed && (keepMemoryImage || !image_->MemoryImage)) return;
    auto image = std::make_shared<TDIBSharedImage>();
    image->Decompress(*image_, image_->MemoryImage && keepMemoryImage);
    SetImage(std::move(image));
}

void TDIB::CheckRow(int32_t y) const {
    if (y < 0 || y >= height_) RaiseDIBError<EInvalidGraphicOperation>(msgScanLineRangeFmt, {y});
}

uint8_t* TDIB::PBits() {
    MakePrivate(true);
    return pBits_;
}

uint8_t* TDIB::ScanLine(int32_t y) {
    // MakePrivate comes first, so that writes through the returned row never show in other copies.
    MakePrivate(true);
    CheckRow(y);
    return Row(y);
}

const uint8_t* TDIB::ScanLineReadOnly(int32_t y) {
    // RLE data has no rows: decode it first (the pixels stay the same).
    Decompress();
    CheckRow(y);
    return Row(y);
}

uint32_t TDIB::Pixels(int32_t x, int32_t y) {
    Decompress();
    // Out-of-range reads give 0, whereas ScanLine raises.
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
    const uint8_t* row = Row(y);
    switch (bitCount_) {
        case 1: case 4: case 8: case 16: return GetRawPixel(row, x, bitCount_);
        case 24: case 32: {
            const uint8_t* p = row + int64_t{x} * (bitCount_ / 8);
            // Bytes 10, 20, 30 give 0x0A141E: byte 2 lands in the low byte, and a fourth byte is
            // ignored.
            return uint32_t{p[2]} | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16);
        }
        default: return 0;
    }
}

void TDIB::SetPixels(int32_t x, int32_t y, uint32_t value) {
    MakePrivate(true);
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
    uint8_t* row = Row(y);
    switch (bitCount_) {
        case 1: case 4: case 8: case 16: SetRawPixel(row, x, bitCount_, value); break;
        case 24: case 32: {
            uint8_t* p = row + int64_t{x} * (bitCount_ / 8);
            p[0] = static_cast<uint8_t>(value >> 16);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value);
            // Only a 32-bit pixel takes bits 24..31, into its fourth byte.
            if (bitCount_ == 32) p[3] = static_cast<uint8_t>(value >> 24);
            break;
        }
        default: break;
    }
}

void TDIB::ToMemoryImage() {
    // A memory image is made by Duplicate; a section by Decompress.
    if (image_->MemoryImage) return;
    auto image = std::make_shared<TDIBSharedImage>();
    image->Duplicate(*image_, true);
    SetImage(std::move(image));
}

void TDIB::ToDIBSection() {
    if (!image_->MemoryImage) return;
    auto image = std::make_shared<TDIBSharedImage>();
    image->Decompress(*image_, false);
    SetImage(std::move(image));
}

void TDIB::Decompress() {
    if (!image_->Compressed) return;
    auto image = std::make_shared<TDIBSharedImage>();
    image->Decompress(*image_, image_->MemoryImage);
    SetImage(std::move(image));
}

void TDIB::UpdatePalette() {
    // An unedited table leaves the store unshared and untouched.
    if (std::memcmp(ColorTable.data(), image_->ColorTable.data(), sizeof(TColorTable)) == 0) return;
    const TColorTable edited = ColorTable;
    MakePrivate(true);  // reloads ColorTable from the (new) store
    ColorTable = edited;
    image_->SetColorTable(ColorTable);
    PaletteModified = true;
}

HPALETTE TDIB::GetPalette() { return image_->GetPalette(); }

// This neither checks bounds nor calls MakePrivate; Mirror does both first. Pixels below 8 bits go
// through GetRawPixel and SetRawPixel.
void TDIB::SwapPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    uint8_t* r1 = Row(y1);
    uint8_t* r2 = Row(y2);
    if (bitCount_ >= 8) {
        const int bytes = bitCount_ / 8;
        std::swap_ranges(r1 + int64_t{x1} * bytes, r1 + int64_t{x1} * bytes + bytes, r2 + int64_t{x2} * bytes);
    } else {
        const uint32_t a = GetRawPixel(r1, x1, bitCount_);
        SetRawPixel(r1, x1, bitCount_, GetRawPixel(r2, x2, bitCount_));
        SetRawPixel(r2, x2, bitCount_, a);
    }
}

void TDIB::Mirror(bool mirrorX, bool mirrorY) {
    if (GetEmpty() || (!mirrorX && !mirrorY)) return;
    MakePrivate(true);
    ProgressStart("Mirror");
    if (mirrorY && !mirrorX) {
        // Whole rows are swapped, which covers pixels below 8 bits as well; each step finishes two
        // rows, hence 2 * y.
        std::vector<uint8_t> buffer(static_cast<size_t>(rowSize_));
        for (int32_t y = 0; y < height_ / 2; ++y) {
            uint8_t* top = Row(y);
            uint8_t* bottom = Row(height_ - 1 - y);
            std::memcpy(buffer.data(), top, buffer.size());
            std::memcpy(top, bottom, buffer.size());
            std::memcpy(bottom, buffer.data(), buffer.size());
            ProgressUpdate(2 * y);
        }
    } else if (mirrorX && !mirrorY) {
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_ / 2; ++x) SwapPixels(x, y, width_ - 1 - x, y);
            ProgressUpdate(y);
        }
    } else {
        // Each pixel of the upper half swaps with its point reflection, so every pair moves once.
        for (int32_t y = 0; y < height_ / 2; ++y) {
            for (int32_t x = 0; x < width_; ++x) SwapPixels(x, y, width_ - 1 - x, height_ - 1 - y);
            ProgressUpdate(y);
        }
        // The middle row of an odd height turns too: both flags together
        // turn the picture by 180 degrees.
        if (height_ % 2 == 1)
            for (int32_t x = 0; x < width_ / 2; ++x) SwapPixels(x, height_ / 2, width_ - 1 - x, height_ / 2);
    }
    ProgressEnd();
}

void TDIB::ProgressStart(const std::string& name) {
    progressName_ = name;
    progressLastPercent_ = 0;
    progressLastTime_ = std::chrono::steady_clock::now();
    progressRow_ = 0;
    progressLastRow_ = 0;
    if (OnProgress) OnProgress(*this, TProgressStage::psStarting, 0, false, TRect{0, 0, width_, height_}, name);
}

void TDIB::ProgressUpdate(int32_t row) {
    const auto now = std::chrono::steady_clock::now();
    // progressRow_ counts calls, not the row argument: a redraw needs more than 200 ms and more
    // than 32 calls since the last one, and the first redraw must fall in the first third.
    const bool redrawNow = now - progressLastTime_ > std::chrono::milliseconds(200) &&
                           progressRow_ - progressLastRow_ > 32 &&
                           (progressLastRow_ != 0 || progressRow_ < height_ / 3);
    // Row 50 of a height of 200 gives 25 percent.
    const auto percent = static_cast<int32_t>(int64_t{row} * 100 / height_);
    if (percent != progressLastPercent_ || redrawNow) {
        if (OnProgress)
            OnProgress(*this, TProgressStage::psRunning, static_cast<uint8_t>(std::clamp(percent, 0, 100)), redrawNow,
                       TRect{0, progressLastRow_, width_, progressRow_}, progressName_);
        if (redrawNow) {
            // The next redraw rectangle starts where this one ended.
            progressLastRow_ = progressRow_;
            progressLastTime_ = now;
        }
    }
    progressLastPercent_ = percent;
    ++progressRow_;
}

void TDIB::ProgressEnd() {
    // The last report covers everything from the last redraw down to the bottom.
    if (OnProgress)
        OnProgress(*this, TProgressStage::psEnding, 100, true, TRect{0, progressLastRow_, width_, height_},
                   progressName_);
}
