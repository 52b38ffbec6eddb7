#pragma once
// Point codes and null coordinates of vector-map geometry.
//
// A null point (X = +-2684354.56) separates two parts of an object and
// belongs to neither; a break point (code 0x6000000) begins a new part and
// is the first point of that part.
#include "core/Types.h"

#include <cstdint>

inline constexpr Extended kNullCoord = 2684354.56L;
inline constexpr int32_t kBreakCode = 0x6000000;

bool IsNullCoord(Extended v);
bool IsNullPoint(const T3DPoint& p);
bool IsBreakCode(int32_t code);
bool IsBreakPoint(const T3DPoint& p);
