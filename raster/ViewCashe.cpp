#include "raster/ViewCashe.h"

#include <algorithm>
#include <utility>

void TViewCashe::Clear() {
    entries_.clear();
    tiles_ = 0;
    bytes_ = 0;
}

void TViewCashe::Resize(size_t cells) {
    Clear();
    entries_.resize(cells);
}

TDIB* TViewCashe::Find(size_t cell) {
    if (cell >= entries_.size() || !entries_[cell].Tile) return nullptr;
    TEntry& entry = entries_[cell];
    entry.LastUse = ++uses_;
    return entry.Tile.get();
}

TDIB& TViewCashe::Make(size_t cell, int32_t w, int32_t h) {
    TEntry& entry = entries_.at(cell);
    if (!entry.Tile) {
        entry.Tile = std::make_unique<TDIB>();
        ++tiles_;
    }
    bytes_ -= entry.Tile->Size();
    entry.Tile->SetSize(w, h, 24);
    bytes_ += entry.Tile->Size();
    entry.LastUse = ++uses_;
    return *entry.Tile;
}

void TViewCashe::Trim(size_t keep, int64_t maxBytes) {
    if (bytes_ <= maxBytes) return;
    // Tiles by their last use, oldest first.
    std::vector<std::pair<uint64_t, size_t>> held;
    held.reserve(tiles_);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Tile && i != keep) held.emplace_back(entries_[i].LastUse, i);
    std::sort(held.begin(), held.end());
    const int64_t target = maxBytes / 4 * 3;
    for (const auto& [lastUse, cell] : held) {
        if (bytes_ <= target) break;
        TEntry& entry = entries_[cell];
        bytes_ -= entry.Tile->Size();
        entry.Tile.reset();
        --tiles_;
    }
}

void TViewCashe::Drop(size_t cell) {
    if (cell >= entries_.size() || !entries_[cell].Tile) return;
    bytes_ -= entries_[cell].Tile->Size();
    entries_[cell].Tile.reset();
    --tiles_;
}
