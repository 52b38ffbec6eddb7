#pragma once
// The file services the engine uses: copy and move with replace, delete,
// the read-only attribute (the owner-write bit), the temporary directory and
// whole-file writes that never leave a half-written target.
//
// A target that is a symbolic link is replaced where the link leads
// (FinalTargetOf): the new content takes the final target's place and the
// link stays a link. Every check on a target (read-only, same file, what
// kind of file) is made on that final target. Files read by name are
// opened without blocking and only when they are regular files
// (platform/RegularFile.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What may be replaced: Target's final target (FinalTargetOf) must be
// missing or a regular file that is not read-only. A file marked read-only
// (its owner-write bit clear) is never replaced: a write to it fails on
// Windows, and renaming a new file over it would pass it by without a word
// ("Target: Permission denied"). A directory, FIFO, device or socket of that
// name is refused too: a rename would quietly put a file in the place of a
// FIFO. Throws std::runtime_error ("Target: reason").
void RefuseUnreplaceableTarget(const std::string& target);

// Writes `bytes` to a temporary file beside `fileName`'s final target
// (platform/TempFile.h), flushes it and renames it over that target,
// keeping its permissions; a target RefuseUnreplaceableTarget refuses is
// left alone. Throws std::runtime_error with the reason on failure; the old
// file, if any, is then untouched and no temporary file is left behind.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);
// The same with the bytes given in pieces, one after the other.
void WriteFileAtomically(const std::string& fileName, const std::vector<std::string_view>& pieces);

// Positional reads and writes of exactly Count bytes at Offset, retrying
// short transfers; false (errno set) on failure or at the end of the file.
bool ReadAt(int fd, int64_t offset, void* buffer, size_t count);
bool WriteAt(int fd, int64_t offset, const void* buffer, size_t count);

// Reads a whole file, or its first MaxBytes bytes. Opens it without
// blocking and reads only a regular file (OpenRegularFile). Throws
// std::runtime_error ("FileName: reason", e.g. "is a FIFO (named pipe), not
// a regular file") when it cannot be read.
std::string ReadFileBytes(const std::string& fileName, size_t maxBytes = SIZE_MAX);
// Reads the rest of the file open at Fd, or up to MaxBytes of it, into one
// buffer sized by the file's length (a file that grows meanwhile is read on
// to its end); throws like ReadFileBytes (FileName names the file in the
// message). OnPiece, when given, sees the bytes as they come, in pieces of
// at most 1 MB, and ends the read early by returning false.
using TBytesSeen = std::function<bool(std::string_view piece)>;
std::string ReadOpenFileBytes(int fd, const std::string& fileName, size_t maxBytes = SIZE_MAX,
                              const TBytesSeen& onPiece = {});

bool FileExists(const std::string& fileName);       // a file, not a directory
bool DirectoryExists(const std::string& dirName);

// Copies `from` to `to`, replacing `to` when `replace` is set (never a `to`
// that RefuseUnreplaceableTarget refuses; a link `to` gets the copy at its
// final target). The copy is written under a temporary name beside that
// target and renamed over it only when complete; it keeps the source's
// permissions and modification time, as a copy made on the desktop does.
// `from` must be a regular file (opened without blocking). Copying a file
// onto itself (`to` names the same file) does nothing. Returns false (and
// sets `error` when given) on failure.
bool CopyFileReplace(const std::string& from, const std::string& to, bool replace,
                     std::string* error = nullptr);

// Moves `from` to `to`, replacing `to` when `replace` is set (never a `to`
// that RefuseUnreplaceableTarget refuses; a link `to` stays a link, the
// file taking its final target's place). `from` must be a regular file or a
// link to one. Moving a file onto itself does nothing. Across devices the
// file is copied first and the source removed only after the copy
// succeeded; a source whose directory does not let it be removed is not
// copied at all, and when removing it fails after all the copy is taken
// back (a replaced `to` comes back). A failed move leaves both files as they
// were. A link `from`, on one device as across devices, gives `to` a copy
// of the file it leads to (its permissions and time kept) and is removed;
// the file it led to stays where it is, as when a save moves a linked scan.
// Renamed instead, a relative link would lead nowhere from another folder,
// and any link would leave the result's pixels where the link led.
bool MoveFileReplace(const std::string& from, const std::string& to, bool replace,
                     std::string* error = nullptr);

bool DeleteFileNoThrow(const std::string& fileName);

bool IsReadOnly(const std::string& fileName);
// Clears the read-only attribute; throws std::filesystem::filesystem_error
// when the attributes cannot be changed.
void SetWritable(const std::string& fileName);

// True when both names denote the same existing file (device and inode).
bool SameFile(const std::string& a, const std::string& b);

// What tells one state of a file from another: the file itself (device and
// inode), its size and its modification time.
struct TFileStamp {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = -1;  // -1: no such file
    int64_t ModifiedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};
// The stamp of the file FileName names now (Size -1 when there is none).
TFileStamp FileStampOf(const std::string& fileName);

// The file FileName finally names: FileName itself, or, when it is a
// symbolic link, the path its chain of links leads to (a relative link
// taken from the link's own directory), whether or not that exists. A file
// replaced through a link is replaced there, so that the link stays a link.
// Throws std::runtime_error (FileName and ELOOP) for a chain of more than
// 40 links.
std::string FinalTargetOf(const std::string& fileName);

// The directory for temporary files, with a trailing "/".
std::string TempDirectory();
