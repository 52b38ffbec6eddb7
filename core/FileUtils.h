#pragma once
// Program files, the stop flag and small file and path utilities.
// Paths use "/"; there are no drive letters (the root "/" plays the drive).
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kSettingsFileName = "Tessamorin.ini";

// The program's directory (with "/") followed by the file-name part of Name.
std::string AppFilePath(const std::string& name);
// Raises Exception "Файл не найден: %s" when the file does not exist.
void CheckFileExists(const std::string& fileName);

// The program-wide stop flag. StopRequested first pumps the window messages;
// StopFlagSet reads the flag alone (a wait that pumps them itself).
void ClearStopRequest();
void RequestStop();
bool StopRequested();
bool StopFlagSet();

bool IsUNCPath(const std::string& path);  // starts with "//"
// "/a/b/c" -> "/../c"; "/c" stays; UNC paths stay.
std::string ShortenDirName(const std::string& dir);
std::string ShortenFileName(const std::string& fileName);
// r.tif -> r(1).tif, r(2).tif, ... while the name exists (at most 99999).
void MakeUniqueFileName(std::string& fileName);
// Clears the read-only attribute; false when that failed.
bool ClearReadOnly(const std::string& fileName);
// Runs Operation, which deletes or moves FileName, with the read-only
// attribute cleared first (ClearReadOnly), as such an operation does on
// Windows. The file FileName led to gets its permissions back when it is
// still there afterwards: the operation failed, or FileName was a link and
// only the link went. Returns what Operation returned.
bool WithReadOnlyCleared(const std::string& fileName, const std::function<bool()>& operation);

// A drive combo box (the main and preview windows implement it). Items are
// mount points; a UNC path selects a last item of one space.
class IDriveCombo {
public:
    virtual ~IDriveCombo() = default;
    virtual int ItemCount() const = 0;
    virtual std::string Item(int index) const = 0;
    virtual void AddItem(const std::string& text) = 0;
    virtual void SetItemIndex(int index) = 0;
    // Selects the drive (mount point) whose root is given.
    virtual void SelectDrive(const std::string& mountPoint) = 0;
};
// The mount point that holds a path ("/" at least).
std::string MountPointOf(const std::string& path);
void SelectDriveForPath(const std::string& path, IDriveCombo& combo);

// Counts the files (not directories) of Dir, stopping once above Max.
int32_t CountFiles(const std::string& dir, int32_t max);
// Case-insensitive match against "*.tif;*.tiff" style lists, each mask as the
// desktop matches it (core/FileMask.h).
bool MatchesMaskList(const std::string& fileName, const std::string& masks);

// A file's directory record, kept when FindFiles is asked for it.
struct TSearchRec {
    std::string Name;
    int64_t Size = 0;
    std::time_t Time = 0;
    bool ReadOnly = false;
};
struct TFoundFile {
    std::string Path;
    bool HasSearchRec = false;
    TSearchRec Rec;
};
// Adds Dir + name for every matching regular file, entries in name order
// (bytes), a sub-directory searched at its place when Recursive (depth
// first). Symbolic links to directories are not followed, the kernel's
// pseudo file systems (/proc, /sys, ...) not searched, and a directory is
// searched once however it is reached. Stopped, when given, is asked now
// and then (it may pump the window messages); once it answers true the
// search ends with what it found so far and FindFiles returns false.
bool FindFiles(std::vector<TFoundFile>& list, const std::string& dir, const std::string& masks,
               bool recursive, bool withSearchRec, const std::function<bool()>& stopped = {});

// 1-based positions (the first character is 1), as callers count them.
bool FindSubStr(const std::string& sub, const std::string& s, int32_t from, int32_t to, int32_t& pos);
bool FindAnySubStr(const std::vector<std::string>& subs, const std::string& s, int32_t from, int32_t to,
                   int32_t& pos);
