// TRaster's life cycle: creation, destruction, Reset/Close, resolution, and
// what it refuses while it loads.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "raster/PendingRotation.h"
#include "raster/RasterMessages.h"
#include "raster/Stream.h"
#include "raster/tiff/TiffTileRows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

TRaster::TRaster() { Close(); }

TRaster::~TRaster() {
    if (loading_) {
        // A handler freed the raster under its own reader, which would go on
        // writing into the freed bitmap: a fault to be found, never to run on.
        std::fputs("TRaster destroyed while it loads\n", stderr);
        std::abort();
    }
    try {
        Close();
    } catch (...) {
        // A destructor never throws; only an OnRasterClose handler could.
    }
}

void TRaster::PumpWhileLoading() {
    const bool outer = loading_;
    loading_ = true;
    try {
        PumpMessages();
    } catch (...) {
        loading_ = outer;
        throw;
    }
    loading_ = outer;
}

void TRaster::RefuseChangeWhileLoading() const {
    if (loading_) RaiseError(MessageText(msgRasterChangeForbidden));
}

void TRaster::RefuseReadWhileLoading() const {
    if (loading_) RaiseError(MessageText(msgOpenFileFirst));
}

void TRaster::Reset(bool keepFile) {
    RefuseChangeWhileLoading();
    // 1. Files: the BMP, the TIFF handles, the work copy (and the image a
    // rotation not rendered yet would have been rendered from).
    pending_.reset();
    bmpStream_.reset();
    CloseTiffFiles();
    DeleteWorkFile();

    // 2. Blocks: emptied without writing back (unsaved changes are dropped)
    // and their memory released.
    for (int i = 0; i < blocks_.Count(); ++i) {
        TRasterBlock& block = blocks_.At(i);
        block.Forget();
        block.Bitmap.Clear();
    }
    wholeImage_ = false;

    // 3. View cache.
    for (TViewCashe& level : viewCache_) level.Clear();
    reduced_.Clear();

    // 4. The empty layout.
    workFileName_.clear();
    dataOffset_ = 0;
    stride_ = 0;
    rowsPerBlock_ = 0;
    bmpRle_ = false;
    blockSize_ = kRasterBlockBytes;
    colorCount_ = 0;
    pixelFormat_ = PixelFormat888();
    width_ = 0;
    height_ = 0;
    tileWidth_ = 256;
    tileHeight_ = 256;
    tiled_ = false;
    newSubfileType_ = 0;
    xResolution_ = 96;
    yResolution_ = 96;
    bitCount_ = 0;

    // 5. Keeping the identity (the image operations reopen a new work copy).
    if (keepFile) return;

    // 6. Forgetting it.
    fileName_.clear();
    opened_ = false;
    empty_ = true;
    workCopy_ = false;
    fileType_ = ftNone;
    if (OnRasterClose) OnRasterClose(*this);
}

void TRaster::DeleteWorkFile() noexcept {
    workFile_.Remove();
}

void TRaster::SetResolution(float dpi) {
    xResolution_ = std::max(std::min(dpi, 2000.0f), 10.0f);
    yResolution_ = xResolution_;
}

int64_t TRaster::GetImageSize() const {
    return (int64_t{bitCount_} * width_ + 31) / 32 * 4 * height_;
}
