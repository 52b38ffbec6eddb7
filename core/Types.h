#pragma once
// Plain data types shared by all subsystems: points and their arrays, the
// error record, the vector map's extended-precision points and rectangles,
// and a few dynamic arrays of simple values. Everything copies by value.
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

// Extended: the 80-bit x87 format. Values stored in files as
// Extended are encoded byte by byte, never by copying a long double.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the 80-bit x87 format");

// A point of an image (X column, Y row, in pixels) or of the ground
// (X northing, Y easting with the zone number x 1,000,000 added, in metres).
struct TFloatPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TFloatPoint&) const = default;
};

// Frame corners are always in the order north-west, north-east, south-east,
// south-west. Empty means "no points".
using TPointsArray = std::vector<TFloatPoint>;

// Integer point and rectangle, as the Windows API has them.
struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// The outcome of an operation that reports failure by value. Code 0 is
// success whatever Msg holds; every test compares Code alone.
struct TError {
    uint8_t Code = 0;
    std::string Msg;
    bool Failed() const { return Code != 0; }
};

struct T2DPoint {
    int32_t Code = 0;
    Extended X = 0;
    Extended Y = 0;
};

struct T3DPoint {
    int32_t Code = 0;
    Extended X = 0;
    Extended Y = 0;
    Extended Z = 0;
};

struct T2DRect {
    Extended MinX = 0;
    Extended MinY = 0;
    Extended MaxX = 0;
    Extended MaxY = 0;
};

struct T3DRect {
    Extended MinX = 0;
    Extended MinY = 0;
    Extended MaxX = 0;
    Extended MaxY = 0;
    Extended MinZ = 0;
    Extended MaxZ = 0;
};

using T2DPointsArray = std::vector<T2DPoint>;
using T3DPointsArray = std::vector<T3DPoint>;
using TIntegerArray = std::vector<int32_t>;
using TStringArray = std::vector<std::string>;
using TByteArray = std::vector<uint8_t>;

// A list of object pointers that does not own its items: whoever fills it
// frees them. The vector map keeps its layers, parameters and objects in it.
class TListEx : public std::vector<void*> {};

TFloatPoint FloatPoint(double x, double y);
// Rounds half to even, as the floating-point unit does by default.
TPoint RoundFloatPoint(const TFloatPoint& p);
T3DPoint Make3DPoint(Extended x, Extended y, Extended z);
T2DPoint Point3DTo2D(const T3DPoint& p);
T2DRect Make2DRect(double minX, double minY, double maxX, double maxY);
T2DRect Rect3DTo2D(const T3DRect& r);
