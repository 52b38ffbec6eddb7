// The block cache at work: where a pixel's block lies, finding and loading
// blocks (first in, first out), and writing changed BMP bands back into the
// work copy.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterMessages.h"
#include "raster/Stream.h"

#include <algorithm>

TRect TRaster::BlockRectAt(const TPoint& p) const {
    if (fileType_ == ftBmp && rowsPerBlock_ > 0) {
        // Bands counted from the bottom row, which a BMP file stores first:
        // a band is one contiguous run of file bytes. The top band may be
        // shorter.
        const int32_t n = (height_ - p.Y - 1) / rowsPerBlock_;
        const int64_t bandTop = std::min(int64_t{n + 1} * rowsPerBlock_ - 1, int64_t{height_} - 1);
        return TRect{0, static_cast<int32_t>(height_ - 1 - bandTop), width_ - 1, height_ - 1 - n * rowsPerBlock_};
    }
    if (fileType_ == ftTiff && tiled_) {
        const int32_t left = p.X / tileWidth_ * tileWidth_;
        const int32_t top = p.Y / tileHeight_ * tileHeight_;
        return TRect{left, top, left + tileWidth_ - 1, top + tileHeight_ - 1};
    }
    return TRect{0, 0, width_ - 1, height_ - 1};
}

bool TRaster::FindBlock(const TPoint& p, TRasterBlock*& block) {
    block = blocks_.Find(p);
    return block != nullptr;
}

TRasterBlock& TRaster::GetBlock(const TPoint& p) {
    RefuseReadWhileLoading();
    if (TRasterBlock* hit = blocks_.Find(p)) return *hit;
    // A rotation not rendered yet holds no block: its pixels go into the
    // work copy first.
    ApplyPendingRotation();
    TRasterBlock& victim = blocks_.Oldest();
    if (victim.Modified) WriteBlock(victim);
    LoadBlock(victim, BlockRectAt(p));
    blocks_.PromoteOldest();
    return victim;
}

void TRaster::LoadBlock(TRasterBlock& block, const TRect& r) {
    // Forgotten first: a failed read must not leave the old pixels looking
    // like the new block.
    block.Forget();
    const int32_t w = r.Right - r.Left + 1;
    const int32_t h = r.Bottom - r.Top + 1;
    if (fileType_ == ftBmp) {
        SizeBmpBitmap(block.Bitmap, w, h);
        ReadBmpRows(r, block.Bitmap);
    } else if (fileType_ == ftTiff && tiled_) {
        block.Bitmap.SetSize(w, h, 32);
        ReadTiffTile(r, block.Bitmap);
    } else {
        // Only images held whole get here, and they never miss.
        block.Bitmap.SetSize(w, h, bitCount_);
    }
    block.Rect = r;
    block.HoldsBlock = true;
}

void TRaster::SizeBmpBitmap(TDIB& bitmap, int32_t w, int32_t h) const {
    bitmap.PixelFormat = bitCount_ == 16 ? pixelFormat_ : PixelFormat888();
    bitmap.ColorTable = colorTable_;
    bitmap.SetSize(w, h, bitCount_);
    // A bitmap kept from the previous block keeps its colour table too.
    if (bitCount_ <= 8) {
        bitmap.ColorTable = colorTable_;
        bitmap.UpdatePalette();
    }
}

void TRaster::ReadBmpRows(const TRect& r, TDIB& bitmap) {
    const int32_t h = r.Bottom - r.Top + 1;
    const int64_t offset = dataOffset_ + int64_t{height_ - r.Bottom - 1} * stride_;
    const int64_t bytes = int64_t{h} * stride_;
    const std::string& name = bmpStream_ ? bmpStream_->FileName() : fileName_;
    if (!bmpStream_ || bitmap.Size() != bytes) RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {name});
    uint8_t* bits = bitmap.PBits();
    int64_t done = 0;
    try {
        bmpStream_->SetPosition(offset);
        while (done < bytes) {
            const int64_t n = bmpStream_->Read(bits + done, bytes - done);
            if (n <= 0) break;
            done += n;
        }
    } catch (...) {
        done = -1;
    }
    if (done != bytes) RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {name});
}

void TRaster::WriteBlock(TRasterBlock& block) {
    if (wholeImage_) return;
    if (!workCopy_) RaiseError(MessageText(msgRasterChangeForbidden));
    if (fileType_ != ftBmp || !bmpStream_) RaiseError(MessageText(msgInternalError));
    if (!block.Modified) return;
    try {
        bmpStream_->SetPosition(dataOffset_ + int64_t{stride_} * (height_ - block.Rect.Bottom - 1));
        bmpStream_->WriteBuffer(block.Bitmap.PBits(), block.Bitmap.Size());
    } catch (...) {
        RaiseError(MessageText(msgTempWriteError));
    }
    block.Modified = false;
}

void TRaster::FlushBlocks() {
    if (wholeImage_ || !workCopy_) return;
    ApplyPendingRotation();
    for (int i = 0; i < blocks_.Count(); ++i) WriteBlock(blocks_.At(i));
}
