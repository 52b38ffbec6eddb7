/*
 * File-system helpers: program-relative paths, existence checks, a process-wide stop flag,
 * display-shortened names, unique and writable file names, drive selection by mount point, file
 * counting and the recursive masked search. The search state lives in TSearch, which holds the
 * caller's list, masks, options and stop callback plus the set of visited directories. FindFilesIn
 * recurses depth first over name-sorted entries, matching files against the ';'-separated masks
 * through MatchesFileMask. Once the callback says stop, every level of the search returns.
 */
#include "core/FileUtils.h"

#include "core/Exception.h"
#include "core/FileMask.h"
#include "core/Format.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/ProgramDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <linux/magic.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace fs = std::filesystem;

namespace {

// One flag is shared by RequestStop, ClearStopRequest, StopRequested and StopFlagSet for the whole
// process, not one per search.
bool stopFlag = false;

// Returns everything after the last '/', or the whole string if there is none; "/x/y.ini" gives
// "y.ini".
std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// File systems of the kernel's own (processes, devices, control files):
// no scan lives there, and their entries may lead anywhere.
bool IsPseudoFileSystem(const std::string& dir) {
    struct statfs fsInfo {};
    // When statfs fails the directory is not treated as pseudo, which leaves the decision to the
    // stat check in FindFilesIn.
    if (::statfs(dir.c_str(), &fsInfo) != 0) return false;
    switch (static_cast<unsigned long>(fsInfo.f_type)) {
        case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEVPTS_SUPER_MAGIC: case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC: case SECURITYFS_MAGIC:
        case PSTOREFS_MAGIC: case BPF_FS_MAGIC: case BINFMTFS_MAGIC: case EFIVARFS_MAGIC:
        case SELINUX_MAGIC: case NSFS_MAGIC:
            return true;
        default:
            return false;
    }
}

struct TDirEntry {
    std::string Name;
    bool IsDirectory = false;  // a real directory, not a link to one
};

// The entries of Dir worth a look, in name order (bytes, as the main
// window's lists show them): directories that are no symbolic links, and
// regular files (or links to them). A link to a directory could lead out
// of the tree or round in a loop; a device or a pipe is no scan and could
// block whoever reads it.
std::vector<TDirEntry> SortedEntries(const std::string& dir) {
    std::vector<TDirEntry> entries;
    std::error_code ec;
    // Unreadable directories yield no entries instead of an error, and a directory that cannot be
    // opened gives an empty list.
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) return entries;
    for (const auto& entry : it) {
        std::error_code entryEc;
        // is_symlink looks at the link itself while is_directory follows it, so a link to a
        // directory is dropped and a link to a file is kept.
        const bool link = entry.is_symlink(entryEc);
        if (entry.is_directory(entryEc)) {
            if (!link) entries.push_back({entry.path().filename().string(), true});
        } else if (entry.is_regular_file(entryEc)) {
            entries.push_back({entry.path().filename().string(), false});
        }
    }
    // Sorting by byte value puts "B.tif" before "a.tif".
    std::sort(entries.begin(), entries.end(), [](const TDirEntry& a, const TDirEntry& b) { return a.Name < b.Name; });
    return entries;
}

// dir must already end with '/'. If stat fails, Rec keeps its defaults apart from the name.
// ReadOnly looks only at the owner's write bit.
TFoundFile FoundFile(const std::string& dir, const std::string& name, bool withSearchRec) {
    TFoundFile found;
    found.Path = dir + name;
    if (!withSearchRec) return found;
    struct stat fst {};
    found.HasSearchRec = true;
    found.Rec.Name = name;
    if (::stat(found.Path.c_str(), &fst) == 0) {
        found.Rec.Size = static_cast<int64_t>(fst.st_size);
        found.Rec.Time = fst.st_mtime;
        found.Rec.ReadOnly = (fst.st_mode & S_IWUSR) == 0;
    }
    return found;
}

// Holds references to the caller's objects, so they must outlive the search. Visited is keyed by
// device and inode.
struct TSearch {
    std::vector<TFoundFile>& List;
    const std::string& Masks;
    bool Recursive;
    bool WithSearchRec;
    const std::function<bool()>& Stopped;
    std::set<std::pair<dev_t, ino_t>> Visited;
    bool Stop = false;

    // Once Stop is set the callback is not called again, and an empty callback never stops the
    // search.
    bool CheckStop() {
        if (!Stop && Stopped) Stop = Stopped();
        return Stop;
    }
};

// How many entries pass between two stop checks.
constexpr size_t kEntriesPerStopCheck = 256;

void FindFilesIn(TSearch& search, const std::string& dir) {
    if (search.CheckStop()) return;
    struct stat st {};
    // stat follows links, so the starting directory may itself be a link; below it, SortedEntries
    // filters out directory links.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || IsPseudoFileSystem(dir)) return;
    // A directory met twice (a bind mount of an ancestor) is searched once.
    if (!search.Visited.insert({st.st_dev, st.st_ino}).second) return;
    const std::vector<TDirEntry> entries = SortedEntries(dir);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Checks fall on entries 255, 511 and so on, so a directory with fewer than 256 entries is
        // checked only on entry.
        if (i % kEntriesPerStopCheck == kEntriesPerStopCheck - 1 && search.CheckStop()) return;
        const TDirEntry& entry = entries[i];
        if (entry.IsDirectory) {
            if (search.Recursive) FindFilesIn(search, dir + entry.Name + "/");
            // Stop may have been set by the inner call, so a stop deep down unwinds every level.
            if (search.Stop) return;
        } else if (MatchesMaskList(entry.Name, search.Masks)) {
            search.List.push_back(FoundFile(dir, entry.Name, search.WithSearchRec));
        }
    }
}

}  // namespace

// Any directory part in name is dropped; only its file name is joined to the program directory.
std::string AppFilePath(const std::string& name) { return ProgramDirectory() + FileNamePart(name); }

void CheckFileExists(const std::string& fileName) {
    if (!FileExists(fileName)) throw Exception(Format(MessageText(msgFileNotFoundFmt), {fileName}));
}

void ClearStopRequest() { stopFlag = false; }

void RequestStop() { stopFlag = true; }

bool StopRequested() {
    // Pending messages are pumped first, so a stop request they carry can set the flag before it
    // is read.
    PumpMessages();
    return stopFlag;
}

bool StopFlagSet() { return stopFlag; }

// Any path starting with "//" counts as UNC.
bool IsUNCPath(const std::string& path) { return path.size() >= 2 && path[0] == '/' && path[1] == '/'; }

std::string ShortenDirName(const std::string& dir) {
    std::string d = dir;
    if (d.size() > 1 && d.back() == '/') d.pop_back();
    if (IsUNCPath(d)) return d;
    if (d.size() < 2) return d;
    // The last separator before the last character; "/a/b/c" has it at 4.
    size_t last = d.find_last_of('/', d.size() - 2);
    if (last == std::string::npos || last == 0) return d;
    return "/.." + d.substr(last);
}

std::string ShortenFileName(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    if (slash == std::string::npos) return fileName;
    if (IsUNCPath(fileName)) return fileName;
    std::string dir = fileName.substr(0, slash);
    // A file directly under "/" stays unchanged; "/a/b/c/f.tif" gives "/../c/f.tif".
    if (dir.empty()) return fileName;
    return ShortenDirName(dir) + "/" + fileName.substr(slash + 1);
}

void MakeUniqueFileName(std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    size_t dot = fileName.find_last_of('.');
    // A dot inside the directory part is ignored, so "/d.x/name" gets an empty extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = fileName.size();
    const std::string base = fileName.substr(0, dot);
    const std::string ext = fileName.substr(dot);
    std::error_code ec;
    // If "scan.tif" exists, the names tried are "scan(1).tif", "scan(2).tif" and so on, up to
    // number 99999. An exists error counts as not existing.
    for (int n = 1; fs::exists(fileName, ec) && n < 100000; ++n)
        fileName = base + "(" + std::to_string(n) + ")" + ext;
}

bool ClearReadOnly(const std::string& fileName) {
    try {
        std::error_code ec;
        // A missing file counts as success.
        if (!fs::exists(fileName, ec)) return true;  // nothing to change
        SetWritable(fileName);
        return true;
    } catch (...) {
        return false;
    }
}

bool WithReadOnlyCleared(const std::string& fileName, const std::function<bool()>& operation) {
    std::string file = fileName;
    try {
        // The mode is saved and restored on the link's final target; if resolving throws
        // runtime_error, the name itself is used.
        file = FinalTargetOf(fileName);
    } catch (const std::runtime_error&) {
    }
    struct stat before {};
    const bool known = ::stat(file.c_str(), &before) == 0;
    ClearReadOnly(fileName);
    const bool done = operation();
    struct stat after {};
    // Only the original permission bits are put back, and only when the same file (same device and
    // inode) had its mode changed. A file the operation replaced keeps its new mode. The result is
    // the operation's own, whatever ClearReadOnly returned.
    if (known && ::stat(file.c_str(), &after) == 0 && after.st_dev == before.st_dev &&
        after.st_ino == before.st_ino && after.st_mode != before.st_mode)
        ::chmod(file.c_str(), before.st_mode & 07777);
    return done;
}

// Returns the longest mount point equal to the canonical path or a '/'-ended prefix of it. With
// /mnt/data mounted, "/mnt/data/x" gives "/mnt/data", while "/mnt/database" does not match it. If
// the mount list cannot be read, the result is "/".
std::string MountPointOf(const std::string& path) {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, mountPoint, rest, best = "/";
    std::error_code ec;
    std::string target = fs::weakly_canonical(path, ec).string();
    if (ec || target.empty()) target = path;
    // Each line is read as device, then mount point, with the rest of the line discarded.
    while (mounts >> device >> mountPoint && std::getline(mounts, rest)) {
        std::string prefix = mountPoint == "/" ? "/" : mountPoint + "/";
        if ((target == mountPoint || target.rfind(prefix, 0) == 0) && mountPoint.size() > best.size())
            best = mountPoint;
    }
    return best;
}

void SelectDriveForPath(const std::string& path, IDriveCombo& combo) {
    if (IsUNCPath(path)) {
        int count = combo.ItemCount();
        // A UNC path gets a blank item, added once at the end of the list, and that item is
        // selected.
        if (count == 0 || combo.Item(count - 1) != " ") combo.AddItem(" ");
        combo.SetItemIndex(combo.ItemCount() - 1);
        return;
    }
    if (path.empty() || path[0] != '/') return;  // no drive part
    combo.SelectDrive(MountPointOf(path));
}

// Counts non-directory entries and stops after max + 1, so a result above max means "more than
// max"; 50 files with max 10 give 11. A directory that cannot be opened gives 0.
int32_t CountFiles(const std::string& dir, int32_t max) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return 0;
    int32_t count = 0;
    for (const auto& entry : it) {
        std::error_code entryEc;
        if (entry.is_directory(entryEc)) continue;
        if (++count > max) break;
    }
    return count;
}

bool MatchesMaskList(const std::string& fileName, const std::string& masks) {
    const std::u32string name = FoldedCharacters(fileName);
    const std::u32string list = FoldedCharacters(masks);
    size_t start = 0;
    // Using <= lets the last piece be examined even when empty. Empty pieces such as the one in
    // "*.tif;;*.bmp" are skipped.
    while (start <= list.size()) {
        size_t end = list.find(U';', start);
        if (end == std::u32string::npos) end = list.size();
        const std::u32string mask = list.substr(start, end - start);
        if (!mask.empty() && MatchesFileMask(name, mask)) return true;
        start = end + 1;
    }
    return false;
}

bool FindFiles(std::vector<TFoundFile>& list, const std::string& dir, const std::string& masks, bool recursive,
               bool withSearchRec, const std::function<bool()>& stopped) {
    std::string d = dir;
    // FoundFile and the recursion join names straight onto d, so it must end with '/'.
    if (d.empty() || d.back() != '/') d += '/';
    TSearch search{list, masks, recursive, withSearchRec, stopped, {}};
    FindFilesIn(search, d);
    // Results are appended to list, not replacing it. False only when stopped, and files found
    // before the stop stay in the list.
    return !search.Stop;
}

// Positions are 1-based and from and to are inclusive; from below 1 counts as 1, and to is clipped
// to the length of s. For sub "ab" in "xxab" with from 1 and to 4, last = 3 and the match is found
// at pos 3. On a miss pos is 0.
bool FindSubStr(const std::string& sub, const std::string& s, int32_t from, int32_t to, int32_t& pos) {
    pos = 0;
    const int32_t len = static_cast<int32_t>(sub.size());
    const int32_t last = std::min<int32_t>(to, static_cast<int32_t>(s.size())) - len + 1;
    for (int32_t i = std::max<int32_t>(from, 1); i <= last; ++i) {
        if (s.compare(static_cast<size_t>(i - 1), static_cast<size_t>(len), sub) == 0) {
            pos = i;
            break;
        }
    }
    return pos > 0;
}

bool FindAnySubStr(const std::vector<std::string>& subs, const std::string& s, int32_t from, int32_t to,
                   int32_t& pos) {
    pos = 0;
    // The subs are tried in order, and the first one found anywhere wins, not the one at the
    // earliest position.
    for (const auto& sub : subs)
        if (FindSubStr(sub, s, from, to, pos)) return true;
    return false;
}
