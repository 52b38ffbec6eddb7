/*
 * Small constructors and converters for the shared point and rectangle types. The 3D-to-2D
 * conversions keep Code, X and Y and drop Z.
 */
#include "core/Types.h"

#include "core/Numbers.h"

TFloatPoint FloatPoint(double x, double y) { return {x, y}; }

TPoint RoundFloatPoint(const TFloatPoint& p) { return {RoundToInt32(p.X), RoundToInt32(p.Y)}; }

// Code always starts at 0.
T3DPoint Make3DPoint(Extended x, Extended y, Extended z) { return {0, x, y, z}; }

T2DPoint Point3DTo2D(const T3DPoint& p) { return {p.Code, p.X, p.Y}; }

T2DRect Make2DRect(double minX, double minY, double maxX, double maxY) { return {minX, minY, maxX, maxY}; }

T2DRect Rect3DTo2D(const T3DRect& r) { return {r.MinX, r.MinY, r.MaxX, r.MaxY}; }
