#pragma once
// Frame-mark templates: a coarse 10 x 10 map of darkness around a point of
// the image, the distance between two such maps, and the template file
// "Tessamorin.img" that holds one map per frame side and one for the corner.
//
// File layout (no header, no padding): five records of 401 bytes, 2005 bytes
// in all, in the order left, top, right, bottom, corner cross. A record is
// 100 little-endian IEEE single floats, value n being cell (n div 10,
// n mod 10) (column-major), followed by the Empty byte. Bytes after 2005 are
// not read.
#include "batch/framesearch/GrayImage.h"
#include "core/Types.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr const char* kFrameTemplatesFileName = "Tessamorin.img";
inline constexpr int kFeatureGridSize = 10;
inline constexpr int kFeatureGridRecordSize = 401;
inline constexpr int kFrameTemplateCount = 5;
inline constexpr int kFrameTemplatesFileSize = kFeatureGridRecordSize * kFrameTemplateCount;  // 2005
// A candidate whose distance to its side's template is at most this matches.
inline constexpr float kAcceptedGridDistance = 0.04f;

// Cells[i][j]: i the column (0 = leftmost), j the row (0 = topmost). Stored
// as C arrays are, so cell (i, j) is value number 10 * i + j.
struct TFeatureGrid {
    float Cells[kFeatureGridSize][kFeatureGridSize] = {};
    uint8_t Empty = 1;  // 1: no usable content
};

// Indexed by side: 0 left, 1 top, 2 right, 3 bottom, 4 corner cross.
using TFrameTemplates = std::array<TFeatureGrid, kFrameTemplateCount>;

void ClearFeatureGrid(TFeatureGrid& grid);

// Sum over the cells of (B - A)^2, divided by 100. Empty is not consulted.
float FeatureGridDistance(const TFeatureGrid& a, const TFeatureGrid& b);

// Bilinear sample of the binarised image: 1.0 light (grey > Threshold), 0.0
// dark. Coordinates truncate toward zero; a truncated coordinate below 0 or
// above size - 2 counts as light.
float SampleLightness(IGrayImage& image, uint8_t threshold, float x, float y);

// Darkness of the square Rect (Left and Top inclusive; it may reach past the
// image) on a 40 x 40 lattice of SampleLightness, four samples per cell in
// each direction, starting on Left/Top: cell += (1 - lightness) / 16.
void BuildFeatureGrid(TFeatureGrid& grid, IGrayImage& image, const TRect& rect, uint8_t threshold);

// Whether the normalised grid of Rect lies within Limit of Pattern: the
// answer of BuildFeatureGrid, NormalizeFeatureGrid and FeatureGridDistance
// (at most Limit), to the bit. The grid is built a row of cells at a time,
// and the answer is no as soon as the cells built so far put the distance
// surely beyond Limit, whatever the rest: the rest of the square is not
// read then.
bool FeatureGridMatches(IGrayImage& image, const TRect& rect, uint8_t threshold, const TFeatureGrid& pattern,
                        float limit);

// Scales the cells so that the largest is 1.0; a grid whose largest cell is
// at most 1e-5 is marked empty and left as it is.
void NormalizeFeatureGrid(TFeatureGrid& grid);

// One 401-byte record <-> grid (little-endian singles, column-major).
void DecodeFeatureGrid(const uint8_t* record, TFeatureGrid& grid);
void EncodeFeatureGrid(const TFeatureGrid& grid, uint8_t* record);
// A stored template must be a normalised grid: every cell finite and within
// 0..1, Empty 0 or 1.
bool IsValidTemplate(const TFeatureGrid& grid);

// Reads the five records of FileName, opened for reading only. Raises
// Exception (through RaiseErrorFmt) when the file is missing or unreadable,
// shorter than 2005 bytes or holds a record that is not a normalised grid;
// the records read before the failing one stay in Templates.
void LoadFrameTemplates(TFrameTemplates& templates, const std::string& fileName);
