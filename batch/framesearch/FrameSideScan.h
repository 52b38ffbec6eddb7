#pragma once
// The two scanning passes of the frame search over one side of the image.
//
// A scan runs across a side from the image border inward: position p along
// the side, depth d from the border. MapSideCoords turns (d, p) into (x, y):
//   side 0 left:   (d, p)               side 1 top:    (p, d)
//   side 2 right:  (width - d - 1, p)   side 3 bottom: (p, height - d - 1)
#include "batch/framesearch/FrameSearchGeometry.h"
#include "batch/framesearch/FrameTemplates.h"
#include "batch/framesearch/GrayImage.h"

#include <array>
#include <cstdint>
#include <vector>

// Pixel sizes of the search, all from the image's horizontal resolution.
struct TFrameSearchSizes {
    int32_t S = 0;       // Round(5 mm): first coarse position, half side of the template square
    double Tol = 0;      // 0.5 mm: a point joins a group of side points within it
    float ShapeLimit = 0;  // 3 mm as Single: bound of the coarse shape test
    int32_t Margin = 0;  // Round(12 mm): kept from each coarse corner by the refined pass
    int32_t Inset = 0;   // Round(8 mm): depth of the refined scan beyond the coarse side
    int32_t Window = 0;  // Round(5 mm): depth of the refined scan window
    // False when the resolution is not a positive finite number or a size
    // does not fit the pixel range the search can address.
    bool Compute(double dpi);
};

// Pixel sizes beyond this are refused: coordinates stay far from the integer
// limits whatever a file claims as its resolution.
inline constexpr double kMaxSearchPixels = 16777216.0;  // 2^24
// Rounds half to even into an int32 within +-kMaxSearchPixels; false for
// anything else (NaN, infinite, too large).
bool ToSearchPixel(double v, int32_t& out);

void MapSideCoords(uint8_t side, int32_t depth, int32_t position, int32_t width, int32_t height, int32_t& x,
                   int32_t& y);

class TFrameSideScanner {
public:
    TFrameSideScanner(IGrayImage& image, uint8_t threshold, const TFrameTemplates& templates,
                      const TFrameSearchSizes& sizes);

    // Coarse pass of the four sides (ScanSide of each): on every Len div
    // Lines-th position from S on (a step of at least 1), the first dark
    // pixel with more than three light pixels before it (since the border
    // or the last candidate) whose square of side 2S matches the side's
    // template; at most the outer fifth of the image deep. Points[side] are
    // in position order. The image is read in an order that suits the
    // raster's block cache of horizontal bands: the left and right scans of
    // one position one after the other (they share rows), and all scan lines
    // of the top or bottom side advanced together, row by row. A stop
    // request ends each side's scan with the points found so far.
    void ScanSides(int32_t lines, std::array<TPointsArray, 4>& points);
    // Refined pass between the coarse corners P1 and P2, Margin away from
    // each: on each scan line the first dark pixel from Inset to
    // Inset + Window beyond the coarse side line.
    void RefineSide(uint8_t side, int32_t lines, const TFloatPoint& p1, const TFloatPoint& p2, TPointsArray& points);

private:
    struct TScanLine {
        int32_t Position = 0;
        int32_t Run = 0;  // light pixels since the border or the last candidate
        bool Found = false;
        int32_t X = 0, Y = 0;
    };
    std::vector<int32_t> ScanPositions(int32_t len, int32_t lines) const;
    // One pixel of a scan line at Depth, of grey level Gray; true once the
    // line has its point.
    bool Step(uint8_t side, TScanLine& line, int32_t depth, int32_t gray);
    void ScanColumns(uint8_t side, int32_t lines, TPointsArray& points);
    // The pixels of the open lines of Scan (Step apart) at depths Band ..
    // Band + Depths - 1 of the top or bottom side: Gray[depth - Band][line].
    void ReadBand(uint8_t side, const std::vector<TScanLine>& scan, int32_t step, int32_t band, int32_t depths,
                  uint8_t* gray);
    bool IsDark(int32_t x, int32_t y) { return image_.GetGray(x, y) <= threshold_; }
    bool MatchesTemplate(uint8_t side, int32_t x, int32_t y);
    bool CrossingDepth(uint8_t side, const TSlopeLine& coarse, int32_t position, int32_t& depth) const;

    IGrayImage& image_;
    uint8_t threshold_;
    const TFrameTemplates& templates_;
    TFrameSearchSizes sizes_;
};
