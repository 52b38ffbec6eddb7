#pragma once
// The affine orientation of an image: plate coordinates (micrometres on the
// scanned paper, origin at the centre of the image area rounded up to whole
// tiles, y upwards) to ground coordinates, fitted by least squares to pairs
// of control points.
//
//   ground easting  = A11·x + A12·y + X0
//   ground northing = A21·x + A22·y + Y0
#include "core/Types.h"

#include <array>
#include <cstdint>

// The six parameters, in the order they are stored everywhere.
struct TOrientation {
    double X0 = 0;
    double Y0 = 0;
    double A11 = 0;
    double A12 = 0;
    double A21 = 0;
    double A22 = 0;
    bool operator==(const TOrientation&) const = default;
};

// x' = (x - SrcX0)·ScaleX + DstX0, y' = (y - SrcY0)·ScaleY + DstY0.
struct TLinearMap {
    double SrcX0 = 0;
    double SrcY0 = 0;
    double ScaleX = 1;
    double ScaleY = 1;
    double DstX0 = 0;
    double DstY0 = 0;
};

using TMatrix3x3 = std::array<std::array<double, 3>, 3>;
using TVector3 = std::array<double, 3>;

// Sends (SrcX0, SrcY0) to (DstX0, DstY0) and (SrcX1, SrcY1) to (DstX1, DstY1);
// an axis whose source span is 0 gets the scale 1.
void MakeLinearMap(TLinearMap& m, double srcX0, double srcY0, double srcX1, double srcY1, double dstX0, double dstY0,
                   double dstX1, double dstY1);
// Pixel <-> plate maps of an image; Dpi > 0, tile sizes > 0.
void BuildPlateMaps(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, double dpi,
                    TLinearMap& pixelToPlate, TLinearMap& plateToPixel);
double MapX(const TLinearMap& m, double x);
double MapY(const TLinearMap& m, double y);
void MapPoint(const TFloatPoint& p, const TLinearMap& m, TFloatPoint& r);

// Solves M·S = B for a symmetric M (only the upper triangle is read) by
// Cramer's rule. False when M is singular relative to the size of its
// entries (collinear control points).
bool Solve3x3(const TMatrix3x3& m, const TVector3& b, TVector3& s);
// Least-squares fit Dst ≈ T(Src) over the first N pairs (N is limited to the
// shorter array). False, with the unsolved rows of T zero, when a normal
// system is singular. The arrays are not changed.
bool FitAffine(const TPointsArray& src, const TPointsArray& dst, int32_t n, TOrientation& t);
// False and Inv unchanged when A11·A22 - A12·A21 is zero.
bool InvertAffine(const TOrientation& a, TOrientation& inv);
// R.X = A11·P.X + X0 + A12·P.Y, R.Y = A21·P.X + Y0 + A22·P.Y.
void ApplyAffine(const TFloatPoint& p, TFloatPoint& r, const TOrientation& a);

// The orientation of an image from control points in pixels and on the
// ground (ground X northing, Y easting), with the root-mean-square residuals
// Dx (northing) and Dy (easting) in metres. With no points, or with points
// or a resolution that give no numbers (NaN), the residuals are +infinity.
void ComputeOrientation(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, double dpi,
                        const TPointsArray& pixelPoints, const TPointsArray& groundPoints, float& dx, float& dy,
                        TOrientation& t);
