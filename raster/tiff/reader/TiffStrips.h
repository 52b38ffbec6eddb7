#pragma once
// The strips of a TIFF image: where each lies, how many rows it gives, and
// their decoding into the bitmap's rows.
//
// The plan is made and checked before the bitmap is allocated: every strip
// that holds rows must lie inside the file, the strips together must cover
// the image's height, and a compressed strip must be long enough to give
// its rows at the codec's highest ratio, so that a small file cannot claim
// a huge image.
#include "raster/tiff/reader/TiffImageInfo.h"

#include <cstdint>
#include <vector>

class TDIB;

struct TTiffStrip {
    int64_t Offset = 0;   // from the start of the TIFF
    int64_t Stored = 0;   // bytes in the file
    int32_t Rows = 0;     // rows of the image it gives
};

// The strips that give rows, top first. Compression must be 1, 5 or 32773.
// Raises "TIF file corrupted" for strips outside the file or too short, and
// for too few strips.
std::vector<TTiffStrip> PlanStrips(const TTiffImageInfo& info, const TTiffPixelLayout& layout,
                                   const TTiffSource& source);

// Decodes the planned strips into `bitmap`, which has the layout's size and
// bit count.
void ReadStrips(const std::vector<TTiffStrip>& strips, const TTiffImageInfo& info, const TTiffPixelLayout& layout,
                TTiffSource& source, TDIB& bitmap);
