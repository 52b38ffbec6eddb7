#include "raster/ViewCashe.h"

void TViewCashe::Clear() {
    entries_.clear();
    used_.clear();
    bytes_ = 0;
}

void TViewCashe::Resize(size_t cells) {
    Clear();
    entries_.resize(cells);
}

void TViewCashe::Touch(TEntry& entry) { used_.splice(used_.begin(), used_, entry.Use); }

TDIB* TViewCashe::Find(size_t cell) {
    if (cell >= entries_.size() || !entries_[cell].Tile) return nullptr;
    TEntry& entry = entries_[cell];
    Touch(entry);
    return entry.Tile.get();
}

TDIB& TViewCashe::Make(size_t cell, int32_t w, int32_t h) {
    TEntry& entry = entries_.at(cell);
    if (!entry.Tile) {
        entry.Tile = std::make_unique<TDIB>();
        used_.push_front(cell);
        entry.Use = used_.begin();
    } else {
        Touch(entry);
        bytes_ -= entry.Tile->Size();
    }
    entry.Tile->SetSize(w, h, 24);
    bytes_ += entry.Tile->Size();
    return *entry.Tile;
}

void TViewCashe::Free(size_t cell) {
    TEntry& entry = entries_[cell];
    bytes_ -= entry.Tile->Size();
    used_.erase(entry.Use);
    entry.Tile.reset();
}

void TViewCashe::Trim(size_t keep, int64_t maxBytes) {
    while (bytes_ > maxBytes && !used_.empty()) {
        const size_t oldest = used_.back();
        if (oldest == keep) {
            // Only the kept tile is older than the others: skip past it.
            if (used_.size() == 1) return;
            Touch(entries_[keep]);
            continue;
        }
        Free(oldest);
    }
}
