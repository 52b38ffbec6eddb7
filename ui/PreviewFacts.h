#pragma once
// What the preview shows about an open image: the rows of the facts grid.
// Everything comes from what opening the image read (the file's headers and
// the TIFF's orientation block); no pixels are decoded for it.
#include <string>
#include <utility>
#include <vector>

class TRaster;

// A caption and its value; both empty for a spacer row.
using TInfoRow = std::pair<std::string, std::string>;

// "-", "BMP", "JPEG", "TIFF" by the opened file's type, then " Tiled" for a
// tiled TIFF (TRaster::FileFacts: a TIFF whose pixels the raster holds in a
// BMP work copy shows as the TIFF it is).
std::string RasterTypeText(const TRaster& raster);

// The nomenclature read from a path's base name; empty when none is found.
std::string NomenclatureOf(const std::string& path);

// The widths of the facts grid's two columns (captions, values) in
// `available` pixels, given what each needs to show its longest text whole:
// half each, and a column that needs more than its half takes what the
// other can spare, no more. What still does not fit is cut short on the
// screen and shown whole in its cell's hint.
std::pair<int, int> InfoColumnWidths(int available, int captionNeed, int valueNeed);

// The facts of the image open in `raster` (opened from `fileName`), in the
// grid's order: nomenclature, type, compression, size, bits, resolution,
// width and height in pixels and (with a resolution) in centimetres, an
// empty row, then for a TIFF the pyramid, the orientation and the ground
// points.
std::vector<TInfoRow> InfoRows(const TRaster& raster, const std::string& fileName);
