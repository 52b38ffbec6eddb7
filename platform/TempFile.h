#pragma once
// The program's temporary files, and how a later run tells a leftover from a
// file in use.
//
// Every temporary file the program makes is created exclusively (a name that
// is taken is never reused) and held under an advisory lock (flock) from its
// creation until it is renamed into place or removed. The kernel drops the
// lock when the process ends, however it ends, so a file that carries one of
// the program's temporary names and that nobody holds locked is a leftover
// of a run that was killed or crashed: RemoveStaleFiles removes those.
//
// Names beside a target are ".NAME.PID.N.part": hidden, the target's name,
// the process id and a counter of the process.
#include <functional>
#include <string>

class TTempFile {
public:
    TTempFile() = default;
    // Removes the file, unless it was committed, and drops the lock.
    ~TTempFile();
    TTempFile(TTempFile&& other) noexcept;
    TTempFile& operator=(TTempFile&& other) noexcept;
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    // Creates Name, empty, and locks it. False (errno set; EEXIST when the
    // name is taken) when that fails; the object then holds nothing.
    bool Create(const std::string& name);
    // Gives the existing file Existing the second name Name and locks it:
    // the file kept under a temporary name while Existing is replaced. False
    // (errno set) when that fails.
    bool CreateLink(const std::string& existing, const std::string& name);
    // A file is held.
    bool Holds() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }
    // Open for reading and writing; writers that open the file by name
    // (truncating it) keep writing the same locked file.
    int Fd() const { return fd_; }

    // Flushes the file to disk and renames it over Target, or over the file
    // a symbolic link Target finally leads to (FinalTargetOf), so that a
    // link stays a link; then the object holds nothing. With KeepTargetMode
    // the file takes the permissions of the file it replaces. A target that
    // is read-only or no regular file is refused
    // (RefuseUnreplaceableTarget). Throws std::runtime_error (the target and
    // the reason) on failure; the file is then still held.
    void CommitTo(const std::string& target, bool keepTargetMode = true);
    // Puts a file kept under a temporary name (CreateLink) back under its
    // own name Target, whatever stands there now; throws like CommitTo.
    void RestoreTo(const std::string& target);
    // Removes the file and drops the lock.
    void Remove() noexcept;

private:
    // Flushes the file and renames it over Target; the object then holds
    // nothing.
    void RenameOver(const std::string& target);

    int fd_ = -1;
    std::string name_;
};

// A fresh temporary name beside Target: ".NAME.PID.N.part" in Target's
// directory (NAME cut when the whole would exceed a file name's 255 bytes,
// platform/HiddenName.h).
std::string TempNameBeside(const std::string& target);
// Creates a temporary file beside Target's final target (FinalTargetOf: a
// link's file, so that CommitTo renames within that file's directory).
// Throws std::runtime_error (Target and the reason) when the directory
// takes none.
TTempFile CreateTempBeside(const std::string& target);
// FileName (without directory) is a name TempNameBeside makes.
bool IsTempNameBeside(const std::string& fileName);

// Removes the files of Dir whose names IsOurs accepts and that are not in
// use: nobody holds them locked and, for a name that carries a process id,
// that process is gone. Returns how many it removed; a directory that cannot
// be read removes nothing.
int RemoveStaleFiles(const std::string& dir, const std::function<bool(const std::string& name)>& isOurs);
// RemoveStaleFiles for the temporary files beside targets.
int RemoveStaleTempFiles(const std::string& dir);
