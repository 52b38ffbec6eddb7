// NewImage: replaces the image by an empty (zero) one, held in memory or on
// a new work copy. Rotate and Crop build their results on it.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterIoMessages.h"
#include "raster/RasterMessages.h"

void TRaster::NewImage(int32_t width, int32_t height, uint8_t bitCount, float dpi) {
    RefuseChangeWhileLoading();
    if (readOnly_) RaiseError(MessageText(msgRasterChangeForbidden));
    if (width < 1 || width > kMaxRasterSide || height < 1 || height > kMaxRasterSide ||
        (bitCount != 8 && bitCount != 24 && bitCount != 32))
        RaiseError(MessageText(msgBadImageSize));
    Close();
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    xResolution_ = dpi;
    yResolution_ = dpi;
    if (fullInMemory_) {
        TDIB& bitmap = blocks_.First().Bitmap;
        bitmap.ColorTable = MakeGreyColorTable();
        bitmap.SetSize(width, height, bitCount);
        AdoptWholeImage();
    } else {
        // An all-zero BMP (8-bit images with the grey table), reopened: the
        // file type becomes BMP and the resolution the one read back.
        MakeWorkCopy();
    }
    empty_ = false;
    if (OnRasterNew) OnRasterNew(*this, width, height, bitCount);
}
