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

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool stopFlag = false;

std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void FindFilesIn(std::vector<TFoundFile>& list, const std::string& dir, const std::string& masks, bool recursive,
                 bool withSearchRec, std::set<std::pair<dev_t, ino_t>>& visited) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // A directory link back to an ancestor would recurse without end.
    if (!visited.insert({st.st_dev, st.st_ino}).second) return;
    std::error_code ec;
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) return;
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        std::error_code entryEc;
        if (entry.is_directory(entryEc)) {
            if (recursive) FindFilesIn(list, dir + name + "/", masks, true, withSearchRec, visited);
            continue;
        }
        if (!MatchesMaskList(name, masks)) continue;
        TFoundFile found;
        found.Path = dir + name;
        if (withSearchRec) {
            struct stat fst {};
            found.HasSearchRec = true;
            found.Rec.Name = name;
            if (::stat(found.Path.c_str(), &fst) == 0) {
                found.Rec.Size = static_cast<int64_t>(fst.st_size);
                found.Rec.Time = fst.st_mtime;
                found.Rec.ReadOnly = (fst.st_mode & S_IWUSR) == 0;
            }
        }
        list.push_back(std::move(found));
    }
}

}  // namespace

std::string AppFilePath(const std::string& name) { return ProgramDirectory() + FileNamePart(name); }

void CheckFileExists(const std::string& fileName) {
    if (!FileExists(fileName)) throw Exception(Format(MessageText(msgFileNotFoundFmt), {fileName}));
}

void ClearStopRequest() { stopFlag = false; }

void RequestStop() { stopFlag = true; }

bool StopRequested() {
    PumpMessages();
    return stopFlag;
}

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
    if (dir.empty()) return fileName;
    return ShortenDirName(dir) + "/" + fileName.substr(slash + 1);
}

void MakeUniqueFileName(std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = fileName.size();
    const std::string base = fileName.substr(0, dot);
    const std::string ext = fileName.substr(dot);
    std::error_code ec;
    for (int n = 1; fs::exists(fileName, ec) && n < 100000; ++n)
        fileName = base + "(" + std::to_string(n) + ")" + ext;
}

bool ClearReadOnly(const std::string& fileName) {
    try {
        std::error_code ec;
        if (!fs::exists(fileName, ec)) return true;  // nothing to change
        SetWritable(fileName);
        return true;
    } catch (...) {
        return false;
    }
}

std::string MountPointOf(const std::string& path) {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, mountPoint, rest, best = "/";
    std::error_code ec;
    std::string target = fs::weakly_canonical(path, ec).string();
    if (ec || target.empty()) target = path;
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
        if (count == 0 || combo.Item(count - 1) != " ") combo.AddItem(" ");
        combo.SetItemIndex(combo.ItemCount() - 1);
        return;
    }
    if (path.empty() || path[0] != '/') return;  // no drive part
    combo.SelectDrive(MountPointOf(path));
}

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
    const std::string name = Utf8ToCp1251(fileName);
    const std::string list = Utf8ToCp1251(masks);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string mask = list.substr(start, end - start);
        if (!mask.empty() && MatchesFileMask(name, mask)) return true;
        start = end + 1;
    }
    return false;
}

void FindFiles(std::vector<TFoundFile>& list, const std::string& dir, const std::string& masks, bool recursive,
               bool withSearchRec) {
    std::string d = dir;
    if (d.empty() || d.back() != '/') d += '/';
    std::set<std::pair<dev_t, ino_t>> visited;
    FindFilesIn(list, d, masks, recursive, withSearchRec, visited);
}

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
    for (const auto& sub : subs)
        if (FindSubStr(sub, s, from, to, pos)) return true;
    return false;
}
