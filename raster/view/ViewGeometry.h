#pragma once
// Positions in a zoomed picture and back, exactly, in integers.
//
// A raster drawn at zoom z (a power of two of the zoom table) with its
// top-left corner at painter position Origin puts raster pixel c on painter
// pixels Origin + Floor(c * z) up to the next pixel's start (the rule of
// TRaster::DrawZoomed). These helpers answer the questions a view asks of
// that rule: how far the picture reaches, which raster pixels a painter
// span shows, and which raster pixel lies under a painter pixel.
#include "raster/ZoomTable.h"

#include <algorithm>
#include <cstdint>

// Zoom indices beyond the table are treated as its last entry, so that a
// stray index never shifts by more than the table allows.
constexpr uint8_t ViewZoomIndex(uint8_t zoomIndex) { return std::min(zoomIndex, kMaxZoomIndex); }

// Floor(v / z): the raster position of painter offset v (from the origin).
constexpr int64_t UnzoomFloor(int64_t v, uint8_t zoomIndex) {
    if (zoomIndex < kZoomIndex1To1) return v * (int64_t{1} << (kZoomIndex1To1 - zoomIndex));
    const int64_t m = int64_t{1} << (zoomIndex - kZoomIndex1To1);
    return v >= 0 ? v / m : -((-v + m - 1) / m);
}

// Ceil(v / z).
constexpr int64_t UnzoomCeil(int64_t v, uint8_t zoomIndex) { return -UnzoomFloor(-v, zoomIndex); }

// The painter pixels a raster side of `size` pixels covers: Ceil(size * z)
// (a last, partly covered painter pixel is drawn too).
constexpr int64_t ZoomedExtent(int64_t size, uint8_t zoomIndex) { return ZoomCeil(size, zoomIndex); }

// The raster pixel shown at painter offset v from the origin. Enlarged, the
// one whose square holds v; reduced, the middle one of the 1 / z pixels the
// painter pixel averages.
constexpr int64_t RasterPixelAt(int64_t v, uint8_t zoomIndex) {
    if (zoomIndex >= kZoomIndex1To1) return UnzoomFloor(v, zoomIndex);
    const int64_t d = int64_t{1} << (kZoomIndex1To1 - zoomIndex);
    return v * d + d / 2;
}
