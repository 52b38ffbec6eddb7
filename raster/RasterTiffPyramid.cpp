// The reduced-resolution subfiles of a TIFF kept open as pyramid levels for
// drawing at 1/16, 1/8, 1/4 and 1/2 (each level its own handle, so drawing
// never re-reads the directory chain), or, for a TIFF read into a work copy,
// only looked at through the image's own handle to tell whether the file
// has a pyramid.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterIoMessages.h"
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffLayout.h"

#include <tiffio.h>

namespace {

// More directories than any pyramid needs are not walked.
constexpr tdir_t kMaxDirectoriesWalked = 64;

// The pyramid slot (0 for 1/16 .. 3 for 1/2) of the directory the handle is
// set to, when it is a usable reduced-resolution subfile of an image of
// width x height; else -1.
int UsableLevelSlot(TIFF* tif, int32_t width, int32_t height) {
    uint32_t subfileType = 0;
    int32_t w = 0, h = 0, tw = 0, th = 0;
    if (TiffIsCorrupted(tif) || !TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &subfileType) ||
        subfileType != FILETYPE_REDUCEDIMAGE || !GetTiffLayout(tif, w, h, tw, th))
        return -1;
    const int slot = PyramidSlotOfWidths(width, w);
    if (slot < 0 || !IsUsablePyramidLevel(width, height, width / w, TIFFIsTiled(tif) != 0, w, h, tw, th)) return -1;
    return slot;
}

}  // namespace

void TRaster::OpenPyramid(const std::string& fileName) {
    const tdir_t count = TIFFNumberOfDirectories(tiff_);
    for (tdir_t k = 1; k < count && k < kMaxDirectoriesWalked; ++k) {
        TIFF* level = nullptr;
        try {
            level = TiffOpenFile(fileName, "r");
        } catch (const Exception&) {
            level = nullptr;
        }
        if (!level) continue;
        const int slot = TIFFSetDirectory(level, k) ? UsableLevelSlot(level, width_, height_) : -1;
        // The first usable subfile of each ratio wins; the others are closed again.
        if (slot >= 0 && pyramid_[static_cast<size_t>(slot)] == nullptr)
            pyramid_[static_cast<size_t>(slot)] = level;
        else
            TIFFClose(level);
    }
}

bool TRaster::FileHasPyramid() {
    const tdir_t count = TIFFNumberOfDirectories(tiff_);
    bool found = false;
    // A fault of a further directory is neither the next one's nor the
    // image's (each level's own handle keeps its faults to itself).
    for (tdir_t k = 1; k < count && k < kMaxDirectoriesWalked && !found; ++k) {
        TiffForgetFaults(tiff_);
        found = TIFFSetDirectory(tiff_, k) && UsableLevelSlot(tiff_, width_, height_) == 0;
    }
    // The image's own directory is read again, as at the open.
    TiffForgetFaults(tiff_);
    if (!TIFFSetDirectory(tiff_, 0)) RaiseError(MessageText(msgTiffCorrupted));
    TiffCheckCorrupted(tiff_);
    return found;
}
