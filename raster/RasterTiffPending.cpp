// Placeholder until the TIFF opener exists: the dispatch of LoadFromFile and
// the block loader already lead here. Delete this file when RasterTiff.cpp
// defines OpenTiff, ReadTiffTile and ReadWholeTiff.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterMessages.h"

void TRaster::OpenTiff(const std::string& fileName) {
    RaiseErrorFmt(MessageText(msgFormatNotSupportedYetFmt), {fileName});
}

void TRaster::ReadTiffTile(const TRect&, TDIB&) { RaiseErrorFmt(MessageText(msgFormatNotSupportedYetFmt), {fileName_}); }

void TRaster::ReadWholeTiff(TDIB&) { RaiseErrorFmt(MessageText(msgFormatNotSupportedYetFmt), {fileName_}); }
