#include "platform/FileLock.h"

#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<long long> defaultWaitMs{10000};

constexpr std::chrono::milliseconds kPoll{5};

}  // namespace

std::string LockFileNameOf(const std::string& fileName) {
    const std::filesystem::path target(FinalTargetOf(fileName));
    return (target.parent_path() / ("." + target.filename().string() + ".lock")).string();
}

TFileLock::~TFileLock() { Release(); }

TFileLock::TFileLock(TFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

TFileLock TFileLock::Acquire(const std::string& fileName, std::chrono::milliseconds wait) {
    const std::string lockName = LockFileNameOf(fileName);
    auto fail = [&](int err) { throw std::runtime_error(lockName + ": " + std::strerror(err)); };
    const int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno);
    TFileLock lock;
    lock.fd_ = fd;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
        if (errno != EWOULDBLOCK && errno != EINTR) fail(errno);
        if (std::chrono::steady_clock::now() >= deadline) fail(EWOULDBLOCK);
        std::this_thread::sleep_for(kPoll);
    }
}

void TFileLock::Release() noexcept {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the lock
    fd_ = -1;
}

std::chrono::milliseconds TFileLock::DefaultWait() { return std::chrono::milliseconds(defaultWaitMs.load()); }

void TFileLock::SetDefaultWait(std::chrono::milliseconds wait) { defaultWaitMs = wait.count(); }
