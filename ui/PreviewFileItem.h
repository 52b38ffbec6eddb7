#pragma once
// One entry of the preview's file list: what the window knows about a listed
// file. The seven facts are numbered as slots, because a sort mode needs one
// of them and the window fills a slot for all entries at once, on demand
// (FactKnown says which are filled).
//
// Size and time are missing for a result file that does not exist (and for a
// file deleted while listed): such an entry sorts after the others and
// counts in no sum.
#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

enum TPreviewSlot : int {
    psNumber = 0,    // position when listed
    psPath = 1,      // the file shown, opened and operated on
    psListPath = 2,  // the path "В список" hands to the main window
    psTime = 3,      // modification time
    psSize = 4,      // size in bytes
    psOriented = 5,  // the file carries an orientation
    psError = 6,     // the run failed for the file
};
inline constexpr int kPreviewSlotCount = 7;

// Which slots are filled for every entry.
using TPreviewFactKnown = std::array<bool, kPreviewSlotCount>;

struct TPreviewFileItem {
    int32_t Number = 0;
    std::string Path;
    std::string ListPath;
    std::optional<std::time_t> Time;
    std::optional<int64_t> Size;
    bool Oriented = false;
    bool Failed = false;

    std::string Name;      // the file name part of Path: the text the list shows
    std::string Messages;  // the run's messages for the file (result mode)
    bool Gone = false;     // deleted while it was listed as a result
};
