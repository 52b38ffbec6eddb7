/*
 * Hands out palette handles for colour tables and shares one item among all callers whose entries
 * and count are equal, counting its holders. CreatePalette first compares the sum key, then the
 * count, then the bytes; on no match it builds a new item with the next handle, so 0 is never
 * handed out. DeletePalette drops one hold and erases the item at the last. Colors stays valid
 * until its own item is erased, since each item sits behind its own pointer.
 */
#include "raster/dib/DIBPalette.h"

#include <algorithm>
#include <cstring>

namespace {

// Count plus the sum of red + green + blue over the used entries: most
// different tables differ here, so few tables are compared byte by byte.
int32_t ColorTableSum(const TColorTable& table, int32_t count) {
    // Starting from the count keeps tables of different lengths apart: entries black and white at
    // count 2 give 2 + 0 + 765 = 767.
    int32_t sum = count;
    for (int32_t i = 0; i < count; ++i) sum += table[i].rgbRed + table[i].rgbGreen + table[i].rgbBlue;
    return sum;
}

bool SameEntries(const TColorTable& a, const TColorTable& b, int32_t count) {
    return std::memcmp(a.data(), b.data(), static_cast<size_t>(count) * sizeof(TRGBQuad)) == 0;
}

}  // namespace

HPALETTE TPaletteManager::CreatePalette(const TColorTable& colorTable, int32_t colorCount) {
    // Clamping keeps the sum and the memcmp inside the 256 entries.
    colorCount = std::clamp(colorCount, 0, 256);
    const int32_t key = ColorTableSum(colorTable, colorCount);
    for (auto& item : items_) {
        if (item->ColorTableSum == key && item->ColorTableCount == colorCount &&
            SameEntries(item->ColorTable, colorTable, colorCount)) {
            item->AddRef();
            return item->Palette;
        }
    }
    auto item = std::make_unique<TPaletteItem>();
    item->ColorTableSum = key;
    item->ColorTable = colorTable;
    item->ColorTableCount = colorCount;
    item->Palette = nextHandle_++;
    item->Colors.reserve(static_cast<size_t>(colorCount));
    for (int32_t i = 0; i < colorCount; ++i) {
        const TRGBQuad& q = colorTable[i];
        item->Colors.push_back(0xFF000000u | (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue);
    }
    item->AddRef();
    items_.push_back(std::move(item));
    return items_.back()->Palette;
}

void TPaletteManager::DeletePalette(HPALETTE& palette) {
    if (palette == 0) return;
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item->Palette == palette; });
    if (it == items_.end()) return;
    // The caller's variable is cleared even when other holders keep the item alive.
    palette = 0;
    if ((*it)->Release()) items_.erase(it);
}

const std::vector<uint32_t>* TPaletteManager::Colors(HPALETTE palette) const {
    for (const auto& item : items_)
        if (item->Palette == palette) return &item->Colors;
    return nullptr;
}

TPaletteManager& PaletteManager() {
    // Never destroyed: bitmaps that outlive main() still give their palettes back.
    static TPaletteManager* manager = new TPaletteManager;
    return *manager;
}
