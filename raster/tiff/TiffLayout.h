#pragma once
// The layout of a TIFF directory as the raster uses it, and the rule for
// which reduced-resolution subfiles serve as pyramid levels for drawing.
#include <cstdint>
#include <tiffio.h>

// Width, height, tile width and tile height of the handle's current
// directory (0 where a tag is absent). False, all zero, for a null handle.
bool GetTiffLayout(TIFF* tif, int32_t& width, int32_t& height, int32_t& tileWidth, int32_t& tileHeight);

// The pyramid slot (0..3 for 1/16, 1/8, 1/4, 1/2) of a subfile whose width
// is `subWidth` under an image `width` wide: the integer ratio width div
// subWidth must be 16, 8, 4 or 2. -1 otherwise, and for a zero width.
int PyramidSlotOfWidths(int32_t width, int32_t subWidth);

// A subfile is used as the level of `ratio` only when drawing can rely on
// it: it is tiled with tiles of a sane size, its directory was read (sizes
// above 0), and it is at least Width div ratio wide and Height div ratio
// high. A stripped subfile, one whose directory could not be read, or one
// narrower or lower than the scaled image would make drawing divide by zero
// or ask for tiles that do not exist. (Drawing still clips the zoomed point,
// Round((Width - 1) / ratio), to the subfile: it may reach one past it.)
bool IsUsablePyramidLevel(int32_t width, int32_t height, int32_t ratio, bool tiled, int32_t subWidth,
                          int32_t subHeight, int32_t tileWidth, int32_t tileHeight);

// The top-left corner (tileX, tileY) of the tile of a pyramid level that
// holds the zoomed point (x, y), for drawing. The point is first clipped to
// the level's image: Round((Width - 1) / ratio) may reach one past it, and a
// tile read must never address a tile that does not exist. False when the
// level's layout cannot be read or it has no tiles.
bool PyramidTileAt(TIFF* level, int32_t x, int32_t y, int32_t& tileX, int32_t& tileY);
