#pragma once
// Palettes of colour-table images, shared by content: bitmaps with equal
// colour tables get the same palette handle from the one process-wide
// manager. A palette here is the list of colours Qt draws an indexed image
// with (QRgb values, 0xFFRRGGBB).
//
// Handles belong to the manager: holders give them back with DeletePalette
// and never free them.
#include "raster/dib/DIBPixelFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

using HPALETTE = uintptr_t;  // 0: no palette

class TPaletteItem {
public:
    int32_t ColorTableSum = 0;  // the search key
    HPALETTE Palette = 0;
    int32_t RefCount = 0;
    TColorTable ColorTable{};
    int32_t ColorTableCount = 0;
    std::vector<uint32_t> Colors;  // the palette: ColorTableCount QRgb values

    void AddRef() { ++RefCount; }
    // True when the item is no longer held.
    bool Release() { return --RefCount < 1; }
};

class TPaletteManager {
public:
    // The palette of the first `colorCount` entries; equal tables share it.
    HPALETTE CreatePalette(const TColorTable& colorTable, int32_t colorCount);
    // Gives a palette back and sets the variable to 0. 0 does nothing; a
    // handle no item holds is left unchanged.
    void DeletePalette(HPALETTE& palette);
    // The colours of a palette; nullptr for an unknown handle.
    const std::vector<uint32_t>* Colors(HPALETTE palette) const;
    // Palettes alive (for tests and diagnostics).
    size_t Count() const { return items_.size(); }

private:
    std::vector<std::unique_ptr<TPaletteItem>> items_;
    HPALETTE nextHandle_ = 1;
};

// The process-wide manager, made on first use.
TPaletteManager& PaletteManager();
