// Placeholder until the JPEG opener exists: the dispatch of LoadFromFile
// already leads here. Delete this file when RasterJpeg.cpp defines LoadJpeg.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterMessages.h"

void TRaster::LoadJpeg(const std::string& fileName) {
    RaiseErrorFmt(MessageText(msgFormatNotSupportedYetFmt), {fileName});
}
