/*
 * Keeps scaled tiles in a map keyed by cell and stamps each Make and Find with a rising use
 * counter. Trim sorts the held cells by that stamp and frees the oldest through Drop, while tiles_
 * and bytes_ hold the totals the bounds are checked against. Clear and Resize reset everything but
 * the use counter.
 */
#include "raster/ViewCashe.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

void TViewCashe::Clear() {
    entries_.clear();
    cells_ = 0;
    tiles_ = 0;
    bytes_ = 0;
}

void TViewCashe::Resize(size_t cells) {
    Clear();
    cells_ = cells;
}

TDIB* TViewCashe::Find(size_t cell) {
    const auto it = entries_.find(cell);
    if (it == entries_.end()) return nullptr;
    it->second.LastUse = ++uses_;
    return it->second.Tile.get();
}

TDIB& TViewCashe::Make(size_t cell, int32_t w, int32_t h) {
    // Only Make checks the cell against the grid; Find simply misses.
    if (cell >= cells_) throw std::out_of_range("TViewCashe::Make: no such cell");
    TEntry& entry = entries_[cell];
    if (!entry.Tile) {
        entry.Tile = std::make_unique<TDIB>();
        ++tiles_;
    }
    // Taking off the old size before resizing and adding the new one keeps bytes_ the sum of every
    // held tile, for a fresh tile and a reused one alike.
    bytes_ -= entry.Tile->Size();
    entry.Tile->SetSize(w, h, 24);
    bytes_ += entry.Tile->Size();
    entry.LastUse = ++uses_;
    return *entry.Tile;
}

void TViewCashe::Trim(size_t keep, int64_t maxBytes, size_t maxTiles) {
    if (bytes_ <= maxBytes && tiles_ <= maxTiles) return;
    // Tiles by their last use, oldest first.
    std::vector<std::pair<uint64_t, size_t>> held;
    held.reserve(tiles_);
    for (const auto& [cell, entry] : entries_)
        if (cell != keep) held.emplace_back(entry.LastUse, cell);
    std::sort(held.begin(), held.end());
    // With the defaults, 64 MiB gives a target of 48 MiB and 131072 tiles a target of 98304.
    const int64_t byteTarget = maxBytes / 4 * 3;
    const size_t tileTarget = maxTiles / 4 * 3;
    for (const auto& [lastUse, cell] : held) {
        if (bytes_ <= byteTarget && tiles_ <= tileTarget) break;
        Drop(cell);
    }
}

void TViewCashe::Drop(size_t cell) {
    const auto it = entries_.find(cell);
    if (it == entries_.end()) return;
    bytes_ -= it->second.Tile->Size();
    entries_.erase(it);
    --tiles_;
}
