// The reduced-resolution subfiles of a TIFF kept open as pyramid levels for
// drawing at 1/16, 1/8, 1/4 and 1/2 (each level its own handle, so drawing
// never re-reads the directory chain).
#include "raster/Raster.h"

#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffLayout.h"

#include <tiffio.h>

namespace {

// More directories than any pyramid needs are not walked.
constexpr tdir_t kMaxDirectoriesWalked = 64;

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
        int slot = -1;
        uint32_t subfileType = 0;
        int32_t w = 0, h = 0, tw = 0, th = 0;
        if (TIFFSetDirectory(level, k) && !TiffIsCorrupted(level) &&
            TIFFGetField(level, TIFFTAG_SUBFILETYPE, &subfileType) && subfileType == FILETYPE_REDUCEDIMAGE &&
            GetTiffLayout(level, w, h, tw, th)) {
            slot = PyramidSlotOfWidths(width_, w);
            if (slot >= 0 && (pyramid_[slot] != nullptr ||
                              !IsUsablePyramidLevel(width_, height_, width_ / w, TIFFIsTiled(level) != 0, w, h, tw,
                                                    th)))
                slot = -1;
        }
        // The first subfile of each ratio wins; the others are closed again.
        if (slot >= 0)
            pyramid_[slot] = level;
        else
            TIFFClose(level);
    }
}
