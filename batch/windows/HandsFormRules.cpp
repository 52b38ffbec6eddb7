/*
 * Computes the display rules of the manual orientation window from the zoom table: the zoom an
 * image opens at, the marker's step in raster pixels and the window's caption text. Each function
 * clamps the zoom index it receives to kMaxZoomIndex before reading ZoomTable.
 */
#include "batch/windows/HandsFormRules.h"

#include "batch/windows/HandsFormTexts.h"
#include "core/FileUtils.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "raster/ZoomTable.h"

#include <algorithm>
#include <cmath>

uint8_t HandsStartZoomIndex(float screenPpi, float dpi) {
    // A resolution that is zero, negative, NaN or infinite falls back to DefaultResolution, kept
    // within 10..2000 dpi.
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = std::clamp(DefaultResolution, 10.0f, 2000.0f);
    const float z0 = screenPpi / dpi * HandsZoomFactor;
    // Starts above any real distance, so the first finite entry wins; a NaN z0 makes every
    // comparison false and keeps the 1:1 index.
    double best = 2147483648.0;
    uint8_t index = kZoomIndex1To1;
    for (uint8_t i = 0; i <= kMaxZoomIndex; ++i) {
        const double distance = std::fabs(double(ZoomTable[i]) - double(z0));
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return index;
}

int32_t HandsMarkerStep(uint8_t zoomIndex) {
    const double z = ZoomTable[std::min(zoomIndex, kMaxZoomIndex)];
    // At z = 1 the step is 16 / 2 = 8; at z = 16 it would round to 0, so the floor of 1 applies.
    return std::max(1, RoundToInt32(16.0 / (2.0 * z)));
}

std::string HandsOrientingCaption(const std::string& fileName, uint8_t zoomIndex, int32_t pointCount) {
    const double z = ZoomTable[std::min(zoomIndex, kMaxZoomIndex)];
    return std::string(handstext::kOrientingCaption) + " - " + ShortenFileName(fileName) + "   " +
           handstext::kZoomLabel + " " + std::to_string(RoundToInt32(z * 100.0)) + " %" + "  " +
           handstext::kCurrentPointLabel + " " + std::to_string(pointCount + 1);
}

std::string PointButtonCaption(const char* format, int32_t corner) {
    // A corner of 0 or below fills the format's placeholder with an empty string.
    return Format(format, {corner > 0 ? std::to_string(corner) : std::string()});
}
