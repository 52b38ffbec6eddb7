#pragma once
// The pure rules of the manual orientation window: the zoom an image opens
// at, the marker's step at each zoom, and the window's caption.
#include <cstdint>
#include <string>

// The zoom table's scale factor for the start zoom.
inline constexpr float HandsZoomFactor = 8.0f;

// The zoom index nearest to screenPpi / dpi x HandsZoomFactor (ties keep
// the lower index; index 4 when nothing is near, as for a value that is not
// a number). An image without a resolution counts at the batch run's
// default resolution (DefaultResolution, limited to 10..2000 dpi).
uint8_t HandsStartZoomIndex(float screenPpi, float dpi);

// Raster pixels per repeated marker step: Max(1, Round(16 / (2 z))), about 8
// screen pixels: 128, 64, 32, 16, 8, 4, 2, 1, 1 from 1/16 to 16.
int32_t HandsMarkerStep(uint8_t zoomIndex);

// "Ориентируется файл - <short name>   масштаб: <zoom> %  текущая точка: <n>",
// the zoom in whole percent (halves to even: 1/8 is "12 %").
std::string HandsOrientingCaption(const std::string& fileName, uint8_t zoomIndex, int32_t pointCount);

// The caption of the cancel or repeat button: its format ("Отменить точку
// %s") with the corner's number, or with nothing for 0.
std::string PointButtonCaption(const char* format, int32_t corner);
