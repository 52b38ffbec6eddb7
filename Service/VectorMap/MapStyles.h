#pragma once
// Drawing attributes shared by layers and label parameters.
#include <cstdint>

// A Windows colour value $00BBGGRR (red in the lowest byte).
using TColor = uint32_t;

// Font style set as a byte of bit flags.
using TFontStyles = uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

// Pen and brush style codes of the platform that have a meaning here.
inline constexpr uint8_t psSolid = 0;
inline constexpr uint8_t psClear = 5;   // no line
inline constexpr uint8_t bsSolid = 0;
inline constexpr uint8_t bsClear = 1;   // no fill
