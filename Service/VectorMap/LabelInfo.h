#pragma once
// One displayed piece of a map label.
#include "core/Types.h"

#include <cstdint>
#include <string>

struct TLabelInfo {
    double X = 0;             // offset of the piece from the object's centre
    double Y = 0;
    double ZValue = 0;
    int32_t OValue = 0;
    uint8_t PlacementY = 0;   // 0, 1 or 2
    uint8_t PlacementX = 0;   // 0, 1 or 2
    std::string Text;
    uint8_t Flags = 0;        // kept and copied, not interpreted
    // Drawing caches that drawing code fills; the program only clears them.
    T2DPointsArray Outline;
    T2DRect Bounds;
};
