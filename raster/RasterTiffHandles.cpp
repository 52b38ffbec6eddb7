// Closing the TIFF handles of a raster (Reset). The TIFF opener may add what
// else it keeps open (a stream under the handle) here.
#include "raster/Raster.h"

#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffTileRows.h"

#include <tiffio.h>

void TRaster::CloseTiffFiles() noexcept {
    tileReader_.reset();
    tileReaderChecked_ = false;
    if (tiff_) TIFFClose(tiff_);
    tiff_ = nullptr;
    // The stream under the handle goes after it.
    tiffStream_.reset();
    for (TIFF*& level : pyramid_) {
        if (level) TIFFClose(level);
        level = nullptr;
    }
}
