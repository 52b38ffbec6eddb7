#pragma once
// A file that the program reads, changes and writes back (the models ini,
// the appended logs) is shared with other instances of the program: two of
// them doing it at once would each write back what it read, and one's
// change would be lost. TFileLock serialises them.
//
// The lock is an advisory lock (flock) on a lock file beside the file's
// final target (symbolic links followed, so that every link to one file
// takes one lock): ".NAME.lock" (platform/HiddenName.h; NAME cut so that a
// name of up to 255 bytes has one). A lock on the file itself would not do,
// since the file is replaced by a rename and a new inode would be unlocked.
// The lock file is opened for writing, which a flock over NFS or SMB needs,
// and made writable for every user of a shared folder; one that this user
// may not write is opened read-only and still locks on a local disk. The
// lock file stays: removing it would let two processes lock two files of
// one name. The kernel drops the lock when its process ends, however it
// ends. Within one process the lock is shared: a second Acquire of a lock
// the process holds (a writer called inside another writer of the same
// file) succeeds at once, and the lock goes with the last of them.
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock of FileName, waiting up to Wait while another process
    // holds it; the wait pumps the window's events (PumpMessages), so that
    // the window stays alive and a Stop is seen. The wait ends early when
    // GiveUp, asked after each round of events, says so (a Stop was asked),
    // and at the latest when waits are cut (CutWaitsAt); the lock is always
    // tried once. Throws std::runtime_error (the lock file's name and the
    // reason) when the lock file cannot be made or is no regular file, or
    // when the lock is still held when the wait ends.
    static TFileLock Acquire(const std::string& fileName, std::chrono::milliseconds wait = DefaultWait(),
                             const std::function<bool()>& giveUp = {});
    // The lock is held.
    bool Holds() const { return fd_ >= 0; }
    // Drops the lock.
    void Release() noexcept;

    // How long Acquire waits by default: long enough for any other instance
    // to finish one change of a file (milliseconds), short enough that a
    // hung one does not hold a run for ever. Tests shorten it.
    static std::chrono::milliseconds DefaultWait();
    static void SetDefaultWait(std::chrono::milliseconds wait);

    // The program is ending and must be gone soon (a signal asked it to end):
    // every wait for a lock, begun or to begin, ends by Deadline. Waits are
    // not cut again once Deadline is time_point::max() (the default).
    static void CutWaitsAt(std::chrono::steady_clock::time_point deadline);

private:
    int fd_ = -1;  // the process's descriptor of the lock file, shared
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The name of FileName's lock file: ".NAME.lock" beside its final target.
std::string LockFileNameOf(const std::string& fileName);
