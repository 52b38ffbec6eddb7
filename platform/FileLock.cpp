#include "platform/FileLock.h"

#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/HiddenName.h"
#include "platform/MessagePump.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<long long> defaultWaitMs{10000};

using TClock = std::chrono::steady_clock;

// When every wait ends (CutWaitsAt), in ticks of the clock.
std::atomic<TClock::rep> waitsCutAt{TClock::time_point::max().time_since_epoch().count()};

TClock::time_point WaitsCutAt() { return TClock::time_point(TClock::duration(waitsCutAt.load())); }

constexpr std::chrono::milliseconds kPoll{5};

// The locks this process holds, by lock file (device, inode), with how many
// TFileLock objects share each. A flock taken twice through two descriptors
// conflicts with itself, so a second Acquire of a lock the process holds
// (a writer inside a writer of the same file, or one that ran from the
// events pumped while the first waited) shares the first one instead of
// waiting for itself.
struct THeld {
    TFd Fd;  // closing it drops the lock
    int Count = 0;
    pid_t Owner = 0;  // a child made by fork inherits the table, not the locks
};
using TKey = std::pair<dev_t, ino_t>;

std::mutex& HeldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<TKey, THeld>& Held() {
    static std::map<TKey, THeld> held;
    return held;
}

// The descriptor of the lock this process holds on Key, now shared once
// more; -1 when it holds none. Called with HeldMutex locked.
int ShareHeld(const TKey& key) {
    auto held = Held().find(key);
    if (held == Held().end()) return -1;
    if (held->second.Owner == ::getpid()) {
        ++held->second.Count;
        return held->second.Fd.Get();
    }
    // The parent's: our inherited descriptor must not keep its lock.
    Held().erase(held);
    return -1;
}

constexpr int kLockOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens the lock file for reading and writing: over NFS, and SMB on Linux
// 5.5 and later, an exclusive flock is a byte-range lock, which needs a
// descriptor open for writing. A new lock file is made writable for every
// user (0666 whatever the umask), since a shared folder serves several. Where
// writing is refused (a lock file another user made read-only, a read-only
// file system) it is opened read-only, which locks on a local disk. Never a
// link, and never anything that would block. An invalid TFd with errno set
// when neither can be opened.
TFd OpenLockFile(const std::string& lockName) {
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        TFd fd(::open(lockName.c_str(), O_RDWR | kLockOpenFlags));
        if (fd.Get() >= 0) return fd;
        err = errno;
        if (err != ENOENT) break;
        fd = TFd(::open(lockName.c_str(), O_RDWR | O_CREAT | O_EXCL | kLockOpenFlags, 0666));
        if (fd.Get() >= 0) {
            ::fchmod(fd.Get(), 0666);
            return fd;
        }
        err = errno;
        if (err != EEXIST) break;  // another process made it meanwhile: open that
    }
    if (err == EACCES || err == EROFS) {
        TFd fd(::open(lockName.c_str(), O_RDONLY | kLockOpenFlags));
        if (fd.Get() >= 0) return fd;
        if (errno != ENOENT) err = errno;  // else the refused creation says more
    }
    errno = err;
    return TFd();
}

}  // namespace

std::string LockFileNameOf(const std::string& fileName) { return HiddenNameBeside(FinalTargetOf(fileName), ".lock"); }

TFileLock::~TFileLock() { Release(); }

TFileLock::TFileLock(TFileLock&& other) noexcept : fd_(other.fd_), device_(other.device_), inode_(other.inode_) {
    other.fd_ = -1;
}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        device_ = other.device_;
        inode_ = other.inode_;
        other.fd_ = -1;
    }
    return *this;
}

TFileLock TFileLock::Acquire(const std::string& fileName, std::chrono::milliseconds wait,
                             const std::function<bool()>& giveUp) {
    const std::string lockName = LockFileNameOf(fileName);
    auto fail = [&](int err) { throw std::runtime_error(lockName + ": " + std::strerror(err)); };
    auto heldElsewhere = [&] { throw std::runtime_error(lockName + ": held by another process"); };
    TFd fd = OpenLockFile(lockName);
    if (fd.Get() < 0) fail(errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) fail(errno);
    if (!S_ISREG(st.st_mode)) throw std::runtime_error(lockName + ": " + NotRegularFileReason(st.st_mode));
    const TKey key{st.st_dev, st.st_ino};
    TFileLock lock;
    lock.device_ = st.st_dev;
    lock.inode_ = st.st_ino;
    const TClock::time_point deadline = TClock::now() + wait;
    for (;;) {
        int err = 0;
        {
            std::lock_guard<std::mutex> guard(HeldMutex());
            lock.fd_ = ShareHeld(key);
            if (lock.fd_ >= 0) return lock;
            if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
                lock.fd_ = fd.Get();
                Held().insert_or_assign(key, THeld{std::move(fd), 1, ::getpid()});
                return lock;
            }
            err = errno;
        }
        if (err != EWOULDBLOCK && err != EINTR) fail(err);
        // Waits cut meanwhile (the program is ending) end this one too.
        if (TClock::now() >= std::min(deadline, WaitsCutAt())) heldElsewhere();
        // Another instance holds the lock: the window stays alive meanwhile
        // (it repaints, and a Stop is seen), as it does in a run's stop
        // checks. A writer that runs from these events and wants the same
        // file waits for the lock itself, or shares it once it is ours; each
        // reads the file only once it holds the lock, so neither loses the
        // other's change.
        PumpMessages();
        if (giveUp && giveUp()) heldElsewhere();
        std::this_thread::sleep_for(kPoll);
    }
}

void TFileLock::Release() noexcept {
    if (fd_ < 0) return;
    std::lock_guard<std::mutex> guard(HeldMutex());
    auto held = Held().find({device_, inode_});
    if (held != Held().end() && held->second.Owner == ::getpid() && --held->second.Count == 0)
        Held().erase(held);  // closes the descriptor: the lock goes
    fd_ = -1;
}

std::chrono::milliseconds TFileLock::DefaultWait() { return std::chrono::milliseconds(defaultWaitMs.load()); }

void TFileLock::SetDefaultWait(std::chrono::milliseconds wait) { defaultWaitMs = wait.count(); }

void TFileLock::CutWaitsAt(std::chrono::steady_clock::time_point deadline) {
    waitsCutAt = deadline.time_since_epoch().count();
}
