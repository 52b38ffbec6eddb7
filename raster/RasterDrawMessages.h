#pragma once
// Numbers of the message-table entries raised while drawing a raster
// (raster/RasterDraw*.cpp, raster/RasterZoom.cpp).

constexpr int msgPyramidReadError = 2900;  // "Ошибка чтения пирамиды"
constexpr int msgViewCacheError = 2901;    // "Ошибка при кэшировании растра"
