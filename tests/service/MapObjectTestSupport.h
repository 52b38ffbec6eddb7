/*
 * Builds test points: Pt gives a plain point with code 0, BreakPt one carrying kBreakCode, and
 * NullPt one whose X and Y are kNullCoord.
 */
#pragma once
// Points and objects for the vector-map tests.
#include "Service/VectorMap/MapPoints.h"
#include "Service/VectorMap/VectorMap.h"

inline T3DPoint Pt(Extended x, Extended y, Extended z = 0) { return T3DPoint{0, x, y, z}; }
inline T3DPoint BreakPt(Extended x, Extended y) { return T3DPoint{kBreakCode, x, y, 0}; }
inline T3DPoint NullPt() { return T3DPoint{0, kNullCoord, kNullCoord, 0}; }
