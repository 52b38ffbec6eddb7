#pragma once
// Fine corner search: each frame corner is found again as the crossing of
// the two frame lines that meet there. Each line is found in a narrow strip
// that runs from the corner along its side, by a Hough transform whose cells
// only count collinear dark pixels lying close together (a voter farther
// than MaxGap from the cell's last voter is ignored), so that text and grid
// ticks that happen to share the frame line's direction do not add to it.
#include "batch/framesearch/GrayImage.h"
#include "core/Types.h"

#include <cstdint>

// The line dx * cos(Angle) + dy * sin(Angle) = Rho, with dx = x - X and
// dy = Y - y (the y axis of the line's frame points up), Angle in degrees.
// A horizontal image line has Angle 90, a vertical one 0 or 180.
struct THoughLine {
    float Rho = 0;
    float Angle = 0;
    float X = 0;
    float Y = 0;
};

// Strip sizes from the image's horizontal resolution.
struct TFineSearchSizes {
    int32_t Along = 0;   // Round(20 mm): length of a strip along its side
    int32_t Across = 0;  // Round(3 mm): half width of a strip, largest accepted corner shift
    int32_t MaxGap = 0;  // Round(4 mm): largest distance between successive voters of a cell
    bool Compute(double dpi);
};

// Finds the dominant line of the dark pixels of Strip (Left, Top inclusive;
// Right, Bottom exclusive). Vertical: the strip runs along a vertical side
// (pixels are visited row by row, else column by column). Up to four passes,
// each with a darker threshold, until the peak cells agree (spread of their
// angles at most 0.2 degrees, or no longer improving) on a strip that is not
// too dark (at most a quarter of its pixels dark). False when no two dark
// pixels are collinear, the strip is too large to search, or a stop was
// requested.
bool FindLineInStrip(IGrayImage& image, const TRect& strip, bool vertical, int32_t maxGap, THoughLine& line);

// Re-expresses L with the origin (Px, Py):
// Rho += (L.X - Px) * cos(Angle) - (L.Y - Py) * sin(Angle).
void MoveLineOrigin(THoughLine& l, float px, float py);

// The crossing of two lines in raster coordinates: with both lines in the
// frame of L1's origin, u cos(a) + v sin(a) = rho for each, the crossing is
// (L1.X + u, L1.Y - v). False, with P = (-1, -1), when the angles are equal
// (parallel lines) or the crossing is not a finite point.
bool IntersectLines(const THoughLine& l1, const THoughLine& l2, TFloatPoint& p);

// Refines Corners[0..3] (NW, NE, SE, SW) in place: a corner moves to the
// crossing of its horizontal and vertical strip lines when both were found,
// they are within 5 degrees of perpendicular and the crossing lies within
// Across of the corner.
void RefineFrameCorners(IGrayImage& image, TPointsArray& corners);
