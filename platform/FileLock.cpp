#include "platform/FileLock.h"

#include "platform/FileSystem.h"
#include "platform/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

constexpr std::chrono::milliseconds kPoll{5};

// The locks this process holds, by lock file (device, inode), with how many
// TFileLock objects share each. A flock taken twice through two descriptors
// conflicts with itself, so a second Acquire of a lock the process holds
// (a writer inside a writer of the same file) shares the first one instead
// of waiting for itself.
struct THeld {
    int Fd = -1;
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

}  // namespace

std::string LockFileNameOf(const std::string& fileName) {
    const std::filesystem::path target(FinalTargetOf(fileName));
    return (target.parent_path() / ("." + target.filename().string() + ".lock")).string();
}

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

TFileLock TFileLock::Acquire(const std::string& fileName, std::chrono::milliseconds wait) {
    const std::string lockName = LockFileNameOf(fileName);
    auto fail = [&](int err) { throw std::runtime_error(lockName + ": " + std::strerror(err)); };
    // Read-only suffices for flock, and lets every user of a shared folder
    // lock through a lock file another user made. Never a link, and never
    // anything that would block.
    const int fd = ::open(lockName.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        fail(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error(lockName + ": " + NotRegularFileReason(st.st_mode));
    }
    TFileLock lock;
    lock.device_ = st.st_dev;
    lock.inode_ = st.st_ino;
    {
        std::lock_guard<std::mutex> guard(HeldMutex());
        auto held = Held().find({st.st_dev, st.st_ino});
        if (held != Held().end() && held->second.Owner == ::getpid()) {
            ::close(fd);
            ++held->second.Count;
            lock.fd_ = held->second.Fd;
            return lock;
        }
        if (held != Held().end()) {
            // The parent's: our inherited descriptor must not keep its lock.
            ::close(held->second.Fd);
            Held().erase(held);
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            fail(err);
        }
        std::this_thread::sleep_for(kPoll);
    }
    std::lock_guard<std::mutex> guard(HeldMutex());
    Held()[{st.st_dev, st.st_ino}] = THeld{fd, 1, ::getpid()};
    lock.fd_ = fd;
    return lock;
}

void TFileLock::Release() noexcept {
    if (fd_ < 0) return;
    std::lock_guard<std::mutex> guard(HeldMutex());
    auto held = Held().find({device_, inode_});
    if (held != Held().end() && held->second.Owner == ::getpid() && --held->second.Count == 0) {
        ::close(held->second.Fd);  // drops the lock
        Held().erase(held);
    }
    fd_ = -1;
}

std::chrono::milliseconds TFileLock::DefaultWait() { return std::chrono::milliseconds(defaultWaitMs.load()); }

void TFileLock::SetDefaultWait(std::chrono::milliseconds wait) { defaultWaitMs = wait.count(); }
