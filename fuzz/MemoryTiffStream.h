#pragma once
// Fuzz input as the stream libtiff reads through the program's binding
// (raster/tiff/TiffFile.h), over the program's own memory stream.
#include "raster/Stream.h"
#include "raster/tiff/TiffStreamOver.h"

namespace fuzz {

using TMemoryTiffStream = TTiffStreamOver<TGlobalMemoryStream>;

}  // namespace fuzz
