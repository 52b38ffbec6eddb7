// Holding the whole image in the first block: LoadFullImage, and the step
// every whole-image path ends with (AdoptWholeImage).
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterMessages.h"
#include "raster/Stream.h"

TDIB& TRaster::LoadFullImage() {
    RefuseReadWhileLoading();
    TRasterBlock& first = blocks_.First();
    if (wholeImage_) return first.Bitmap;
    ApplyPendingRotation();  // the work copy then holds the image

    const bool tiff = fileType_ == ftTiff && tiff_ != nullptr;
    const bool bmp = fileType_ == ftBmp && bmpStream_ != nullptr;
    if (!tiff && !bmp) RaiseError(MessageText(msgOpenFileFirst));
    try {
        // Changes still in the cache go to the work copy first, so that the
        // whole image read from it has them.
        FlushBlocks();
        first.Forget();
        if (tiff)
            ReadWholeTiff(first.Bitmap);
        else
            ReadWholeBmp(first.Bitmap);
    } catch (...) {
        first.Bitmap.Clear();
        RaiseError(MessageText(msgCannotLoadIntoMemory));
    }
    // The file is no longer needed; the other records would be stale copies.
    bmpStream_.reset();
    for (int i = 1; i < blocks_.Count(); ++i) {
        blocks_.At(i).Forget();
        blocks_.At(i).Bitmap.Clear();
    }
    AdoptWholeImage();
    return first.Bitmap;
}

void TRaster::AdoptWholeImage() {
    TRasterBlock& first = blocks_.First();
    first.Rect = TRect{0, 0, width_ - 1, height_ - 1};
    first.Modified = false;
    first.HoldsBlock = true;
    wholeImage_ = true;
    reduced_.Clear();  // copies of the pixels held before
}

void TRaster::ReadWholeBmp(TDIB& bitmap) {
    if (!bmpRle_) {
        SizeBmpBitmap(bitmap, width_, height_);
        ReadBmpRows(TRect{0, 0, width_ - 1, height_ - 1}, bitmap);
        return;
    }
    // RLE data: the bitmap reads the file and decodes it.
    bmpStream_->SetPosition(0);
    bitmap.LoadFromStream(*bmpStream_);
    bitmap.Decompress();
    if (bitmap.Width() != width_ || bitmap.Height() != height_ || bitmap.BitCount() != bitCount_)
        RaiseError(MessageText(msgCannotLoadIntoMemory));
}
