#pragma once
// Converting rows of bitmap pixels into the three bytes per pixel a JPEG
// encoder takes, in bulk: 24-bit pixels (B, G, R) and 32-bit pixels (B, G,
// R, unused) become R, G, B, or keep B, G, R; 8-bit indices become their
// colour-table entry. Sixteen bytes at a time with SSSE3 where the
// processor has it, one pixel at a time otherwise.
#include <array>
#include <cstdint>

// A colour table as the packer uses it: three output bytes per index.
using TPackTable = std::array<std::array<uint8_t, 3>, 256>;

// Packs `count` pixels of `srcBytesPerPixel` (3 or 4) bytes from `src` into
// three bytes each at `dst`: bytes 2, 1, 0 when `swapRedBlue`, else 0, 1, 2.
void PackColourRow(const uint8_t* src, int srcBytesPerPixel, uint8_t* dst, int32_t count, bool swapRedBlue);

// Packs `count` 8-bit indices into the three bytes `table` gives each.
void PackIndexedRow(const uint8_t* src, uint8_t* dst, int32_t count, const TPackTable& table);
