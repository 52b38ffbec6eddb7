#pragma once
// Copying and stretching rectangles between bitmaps, as GDI's BitBlt and
// StretchBlt do between device-independent bitmaps. Coordinates are picture
// pixels (0, 0 at the top-left corner); both rectangles are clipped to their
// bitmaps. Between bitmaps of the same format and colour table the bytes
// are copied; otherwise every pixel passes through the colour conversion of
// raster/dib/DIBColor.h.
#include <cstdint>

class TDIB;

enum class TStretchMode {
    smColorOnColor,  // nearest pixel
    smHalftone,      // area average: thin lines survive a reduction
};

// Copies w x h pixels from (sx, sy) of `source` to (dx, dy) of `dest`.
void DIBBitBlt(TDIB& dest, int32_t dx, int32_t dy, int32_t w, int32_t h, TDIB& source, int32_t sx, int32_t sy);

// Stretches sw x sh pixels from (sx, sy) of `source` onto dw x dh pixels at
// (dx, dy) of `dest`.
void DIBStretchBlt(TDIB& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, TDIB& source, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh, TStretchMode mode);
