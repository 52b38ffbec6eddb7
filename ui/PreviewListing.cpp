/*
 * Builds the entries of the preview list and fills their facts. ListDirectoryItems takes entries
 * from a directory search in name order. ResultItems takes them from a run's results, with size
 * and time read from the disk by ReadDiskFacts. FillFact fills one slot of every entry later, on
 * demand. CarryOrientation copies orientation facts from an earlier list to unchanged files, so
 * their TIFF blocks need not be read again.
 */
#include "ui/PreviewListing.h"

#include "core/FileUtils.h"
#include "core/TiffOrientationBlock.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace {

// Only files that GetRasterFileType takes for TIFF are opened; the read transform and points are
// thrown away, and any exception counts as no orientation.
bool TiffCarriesOrientation(const std::string& path) {
    if (GetRasterFileType(path) != ftTiff) return false;
    TOrientation t;
    TPointsArray points;
    try {
        return ReadTiffOrientation(path, t, points);
    } catch (const std::exception&) {
        return false;  // a file that cannot be read carries none
    }
}

}  // namespace

std::string FileNameOf(const std::string& path) {
    // Without a slash the whole path is the name; a trailing slash gives an empty name, which the
    // listing skips.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<TPreviewFileItem> ListDirectoryItems(const std::string& dir, const std::string& mask) {
    std::vector<TFoundFile> found;
    FindFiles(found, dir, mask, false, true);
    std::vector<TPreviewFileItem> items;
    items.reserve(found.size());
    for (TFoundFile& f : found) {
        TPreviewFileItem item;
        item.Name = FileNameOf(f.Path);
        // An empty or dot-led name is left out before the path is moved out of the search result.
        if (item.Name.empty() || item.Name[0] == '.') continue;
        item.Path = std::move(f.Path);
        item.ListPath = item.Path;
        item.Size = f.Rec.Size;
        item.Time = f.Rec.Time;
        items.push_back(std::move(item));
    }
    // Byte-wise std::string order of the names, not the locale order the sort modes use.
    std::sort(items.begin(), items.end(),
              [](const TPreviewFileItem& a, const TPreviewFileItem& b) { return a.Name < b.Name; });
    // Numbered after sorting, so Number is the name-order position that smNone later restores.
    for (size_t i = 0; i < items.size(); ++i) items[i].Number = static_cast<int32_t>(i);
    return items;
}

std::vector<TPreviewFileItem> ResultItems(const std::vector<TWorkEntry>& results,
                                          const std::vector<std::string>* sources,
                                          const std::vector<std::string>* messages) {
    std::vector<TPreviewFileItem> items;
    items.reserve(results.size());
    for (size_t i = 0; i < results.size(); ++i) {
        TPreviewFileItem item;
        item.Number = static_cast<int32_t>(i);
        item.Path = results[i].Path;
        // A missing or shorter sources list falls back to the result's own path for the indices it
        // lacks.
        item.ListPath = sources && i < sources->size() ? (*sources)[i] : item.Path;
        item.Oriented = (results[i].Flags & rfOriented) != 0;
        item.Failed = (results[i].Flags & rfError) != 0;
        item.Name = FileNameOf(item.Path);
        if (messages && i < messages->size()) item.Messages = (*messages)[i];
        ReadDiskFacts(item);
        items.push_back(std::move(item));
    }
    return items;
}

void ReadDiskFacts(TPreviewFileItem& item) {
    struct stat st {};
    // stat follows links; anything that is not a regular file, or is missing, leaves both facts
    // empty rather than stale.
    if (::stat(item.Path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        item.Size = static_cast<int64_t>(st.st_size);
        item.Time = st.st_mtime;
    } else {
        item.Size.reset();
        item.Time.reset();
    }
}

void FillFact(std::vector<TPreviewFileItem>& items, TPreviewSlot slot) {
    for (size_t i = 0; i < items.size(); ++i) {
        TPreviewFileItem& item = items[i];
        // Entries whose file is gone keep their previous values, Number included.
        if (!FileExists(item.Path)) continue;
        switch (slot) {
            // The position at this call, so after a sort it records the sorted order.
            case psNumber: item.Number = static_cast<int32_t>(i); break;
            case psTime:
            case psSize: ReadDiskFacts(item); break;
            case psOriented: item.Oriented = TiffCarriesOrientation(item.Path); break;
            // A slot not handled here returns at the first existing file, so no entry changes.
            default: return;
        }
    }
}

// Matches by path; std::optional equality treats two missing sizes or times as equal. With
// duplicate paths in before, emplace keeps the first. Unmatched entries keep their own Oriented,
// and an empty after gives true.
bool CarryOrientation(const std::vector<TPreviewFileItem>& before, std::vector<TPreviewFileItem>& after) {
    std::unordered_map<std::string, const TPreviewFileItem*> known;
    for (const TPreviewFileItem& item : before) known.emplace(item.Path, &item);
    bool all = true;
    for (TPreviewFileItem& item : after) {
        const auto it = known.find(item.Path);
        if (it != known.end() && it->second->Size == item.Size && it->second->Time == item.Time)
            item.Oriented = it->second->Oriented;
        else
            all = false;
    }
    return all;
}
