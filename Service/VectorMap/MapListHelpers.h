#pragma once
// Small helpers for the map's lists of items.
#include "core/Types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class TDIB;

// Removes the last occurrence of `item` from a non-owning list. Searching
// from the back makes freeing a whole map in reverse order cheap.
inline void RemoveFromList(TListEx& list, const void* item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    if (it != list.rend()) list.erase(std::next(it).base());
}

// Searched from the back, where a newly added item stands.
inline bool ListContains(const TListEx& list, const void* item) {
    return std::find(list.rbegin(), list.rend(), item) != list.rend();
}

// Index of `item` in an owning list, -1 when it is not there.
template <class T>
int32_t IndexInOwnedList(const std::vector<std::unique_ptr<T>>& list, const void* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return static_cast<int32_t>(i);
    return -1;
}

// A picture of its own holding the source's pixels, or none when the source
// has none. (A TDIB copy shares the pixels until either side writes.)
std::unique_ptr<TDIB> CopyPicture(const std::unique_ptr<TDIB>& source);
