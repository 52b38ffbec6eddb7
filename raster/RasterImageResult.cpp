// Rotate and Crop build their result in a temporary second raster made with
// NewImage, held as this one is, and then take its pixels over: in memory
// by sharing its bitmap, or by adopting its work copy file.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "raster/RasterBmpLayout.h"
#include "raster/RasterIoMessages.h"
#include "raster/Stream.h"

std::unique_ptr<TRaster> TRaster::MakeResultRaster(int32_t width, int32_t height) {
    auto result = std::make_unique<TRaster>();
    result->SetReadOnly(false);
    // An image held whole (a JPEG or an RLE BMP, whatever the option
    // says) gets a result held whole too; a work copy could never be adopted.
    result->SetFullInMemory(fullInMemory_ || wholeImage_);
    result->NewImage(width, height, bitCount_, xResolution_);
    // Known as soon as the result exists; checked before any pixel work.
    const bool alike = result->bitCount_ == bitCount_ &&
                       (wholeImage_ ? result->wholeImage_ : workCopy_ && result->workCopy_ && !result->wholeImage_);
    if (!alike) RaiseError(MessageText(msgRastersDiffer));
    // The result keeps this image's colours, not NewImage's grey ramp.
    if (bitCount_ <= 8) result->SetImageColorTable(ImageColorTable());
    return result;
}

void TRaster::AdoptResult(TRaster& result) {
    if (result.wholeImage_) {
        blocks_.First().Bitmap.Assign(result.blocks_.First().Bitmap);
        width_ = result.width_;
        height_ = result.height_;
        AdoptWholeImage();
        return;
    }
    result.FlushBlocks();
    // Taken out first, so that closing the result keeps the file.
    TTempFile file = std::move(result.workFile_);
    result.workFileName_.clear();
    result.workCopy_ = false;
    result.Close();
    Reset(true);  // deletes this raster's old work copy
    AdoptWorkFile(std::move(file));
    hasOrientation_ = false;
}

TColorTable TRaster::ImageColorTable() {
    if (wholeImage_) return blocks_.First().Bitmap.ColorTable;
    return colorCount_ > 0 ? colorTable_ : MakeGreyColorTable();
}

void TRaster::SetImageColorTable(const TColorTable& table) {
    // Reduced pictures show the old colours.
    for (TViewCashe& level : viewCache_) level.Resize(level.Cells());
    reduced_.Clear();
    colorTable_ = table;
    if (colorCount_ == 0 && bitCount_ <= 8) colorCount_ = 1 << bitCount_;
    if (wholeImage_) {
        TDIB& bitmap = blocks_.First().Bitmap;
        bitmap.ColorTable = table;
        bitmap.UpdatePalette();
        return;
    }
    // A work copy keeps its table in the file, right after the two headers,
    // and its cached blocks carry a copy.
    if (bmpStream_) {
        bmpStream_->SetPosition(kBmpFileHeaderSize + kBmpInfoHeaderSize);
        bmpStream_->WriteBuffer(colorTable_.data(), int64_t{4} * colorCount_);
    }
    for (int i = 0; i < blocks_.Count(); ++i) {
        TDIB& bitmap = blocks_.At(i).Bitmap;
        if (bitmap.GetEmpty() || bitmap.BitCount() > 8) continue;
        bitmap.ColorTable = table;
        bitmap.UpdatePalette();
    }
}
