#pragma once
// The nine zoom levels shared by the raster, its view control, the preview
// and the manual orientation window: 1/16 ... 1 ... 16, index 4 being 1:1.
// Indices 0..3 are also the pyramid levels and the view-cache levels.
//
// Every factor is a power of two, so positions in the zoomed image can be
// computed exactly in integers: ZoomFloor / ZoomCeil give Floor(v * z) and
// Ceil(v * z) without any floating-point rounding.
#include <array>
#include <cstdint>

inline constexpr std::array<float, 9> ZoomTable = {1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1.0f,
                                                   2.0f,      4.0f,      8.0f,      16.0f};
inline constexpr uint8_t kZoomIndex1To1 = 4;
inline constexpr uint8_t kMaxZoomIndex = 8;
// Zoom indices below this one reduce the image and use the view cache.
inline constexpr uint8_t kViewCacheLevels = 4;

// Floor(v * ZoomTable[zoomIndex]) for zoomIndex 0..8, exactly.
constexpr int64_t ZoomFloor(int64_t v, uint8_t zoomIndex) {
    if (zoomIndex >= kZoomIndex1To1) return v * (int64_t{1} << (zoomIndex - kZoomIndex1To1));
    const int64_t d = int64_t{1} << (kZoomIndex1To1 - zoomIndex);
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// Ceil(v * ZoomTable[zoomIndex]) for zoomIndex 0..8, exactly.
constexpr int64_t ZoomCeil(int64_t v, uint8_t zoomIndex) { return -ZoomFloor(-v, zoomIndex); }
