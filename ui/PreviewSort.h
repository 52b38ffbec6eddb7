#pragma once
// The sort modes of the preview's list (the items of cmbSort) and the order
// each gives. Paths are compared upper-cased, in the user's locale order.
//
// The sort is stable (entries that compare equal keep their order) and
// O(n log n); the run messages travel inside the entries, so they stay with
// their files. Entries without the size or time a mode compares come last.
#include "ui/PreviewFileItem.h"

#include <vector>

enum TPreviewSortMode : int {
    smNone = 0,       // "без сортировки": listing order
    smName = 1,       // "по имени"
    smType = 2,       // "по типу": the extension
    smDate = 3,       // "по дате": older first
    smSize = 4,       // "по размеру": smaller first
    smOriented = 5,   // "ориентирован/не ориентирован": without orientation first
    smError = 6,      // "с ошибкой/без ошибки": without error first (result mode)
    smLocation = 7,   // "по размещению": the directory (result mode)
};
inline constexpr int kDirectorySortModes = 6;
inline constexpr int kResultSortModes = 8;

// The item text of a mode.
const char* SortModeText(int mode);
// The slot a mode compares.
TPreviewSlot SlotOfSortMode(int mode);
// Sorts by a mode (0..7); the facts it compares must be filled.
void SortPreviewItems(std::vector<TPreviewFileItem>& items, int mode);
