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

// What a row of the facts grid needs to show its caption and its value
// whole, in pixels (0 for no text).
struct TInfoRowNeeds {
    int Caption = 0;
    int Value = 0;
};

// The widths of the facts grid's two columns (captions, values) in
// `available` pixels. When every text fits: half each, and a column that
// needs more than its half takes what the other can spare, no more. When
// not, the captions' column keeps at least `captionLeast` (where its
// captions, cut, still differ from each other), and of the splits the one
// where no row keeps its caption whole while its value is cut (the caption
// gives way before the value), then the one that shows the most texts
// whole, then the one that cuts the fewest pixels of text away, then the
// one nearest the halves. What does not fit is cut short on the screen and
// shown whole in its cell's hint (ui/PreviewInfoGrid.h).
std::pair<int, int> InfoColumnWidths(int available, const std::vector<TInfoRowNeeds>& rows, int captionLeast);

// The facts of the image open in `raster` (opened from `fileName`), in the
// grid's order: nomenclature, type, compression, size, bits, resolution,
// width and height in pixels and (with a resolution) in centimetres, an
// empty row, then for a TIFF the pyramid, the orientation and the ground
// points.
std::vector<TInfoRow> InfoRows(const TRaster& raster, const std::string& fileName);
