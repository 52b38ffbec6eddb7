#include "platform/TempFile.h"

#include "platform/FileSystem.h"
#include "platform/HiddenName.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSuffix = ".part";

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The descriptor still names the file at Path (nobody removed or replaced it).
bool StillNamed(int fd, const std::string& path) {
    struct stat byFd, byName;
    return ::fstat(fd, &byFd) == 0 && ::stat(path.c_str(), &byName) == 0 && SameInode(byFd, byName);
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id a temporary name beside a target carries, 0 for any other
// name.
pid_t OwnerOf(const std::string& name) {
    if (!IsTempNameBeside(name)) return 0;
    std::string_view s(name);
    s.remove_suffix(std::strlen(kSuffix));
    s = s.substr(0, s.rfind('.'));  // drop the counter
    const std::string_view pid = s.substr(s.rfind('.') + 1);
    long value = 0;
    std::from_chars(pid.data(), pid.data() + pid.size(), value);
    return static_cast<pid_t>(value);
}

bool ProcessAlive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes Path when nobody holds it locked and its owner is gone.
bool RemoveIfStale(const std::string& path, pid_t owner) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        !(owner > 0 && ProcessAlive(owner)) && StillNamed(fd, path))
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

TTempFile::~TTempFile() { Remove(); }

TTempFile::TTempFile(TTempFile&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) {
    other.fd_ = -1;
    other.name_.clear();
}

TTempFile& TTempFile::operator=(TTempFile&& other) noexcept {
    if (this != &other) {
        Remove();
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        other.fd_ = -1;
        other.name_.clear();
    }
    return *this;
}

bool TTempFile::Create(const std::string& name) {
    Remove();
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // A run clearing leftovers may have taken the new file for one between
    // its creation and the lock: then the name counts as taken.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd, name)) {
        ::close(fd);
        errno = EEXIST;
        return false;
    }
    fd_ = fd;
    name_ = name;
    return true;
}

bool TTempFile::CreateLink(const std::string& existing, const std::string& name) {
    Remove();
    // Locked before the second name exists, so it is never without the lock.
    // Opened without blocking: only a regular file is kept.
    const int fd = ::open(existing.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::link(existing.c_str(), name.c_str()) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return false;
    }
    fd_ = fd;
    name_ = name;
    return true;
}

void TTempFile::CommitTo(const std::string& target, bool keepTargetMode) {
    if (fd_ < 0) throw std::runtime_error(target + ": " + std::strerror(EBADF));
    // A link stays a link: the file it finally leads to is replaced.
    const std::string finalTarget = FinalTargetOf(target);
    RefuseUnreplaceableTarget(finalTarget);
    struct stat old;
    if (keepTargetMode && ::stat(finalTarget.c_str(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
    RenameOver(finalTarget);
}

void TTempFile::RestoreTo(const std::string& target) { RenameOver(target); }

void TTempFile::RenameOver(const std::string& target) {
    auto fail = [&](int err) { throw std::runtime_error(target + ": " + std::strerror(err)); };
    if (fd_ < 0) fail(EBADF);
    if (::fsync(fd_) != 0) fail(errno);
    if (std::rename(name_.c_str(), target.c_str()) != 0) fail(errno);
    // The file is the target now: only the lock goes.
    ::close(fd_);
    fd_ = -1;
    name_.clear();
}

void TTempFile::Remove() noexcept {
    if (fd_ < 0) return;
    // Removed while still locked, so that nobody takes it for a leftover in
    // between.
    if (StillNamed(fd_, name_)) ::unlink(name_.c_str());
    ::close(fd_);
    fd_ = -1;
    name_.clear();
}

std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return HiddenNameBeside(target, "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + kSuffix);
}

TTempFile CreateTempBeside(const std::string& target) {
    // Beside the file a link leads to: renamed over it, the link stays.
    const std::string finalTarget = FinalTargetOf(target);
    TTempFile file;
    // A name may be a leftover of an earlier process with the same id.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (file.Create(TempNameBeside(finalTarget))) return file;
        if (errno != EEXIST) break;
    }
    throw std::runtime_error(target + ": " + std::strerror(errno));
}

bool IsTempNameBeside(const std::string& fileName) {
    std::string_view s(fileName);
    const size_t suffix = std::strlen(kSuffix);
    if (s.size() <= suffix + 1 || s.front() != '.' || s.substr(s.size() - suffix) != kSuffix) return false;
    s.remove_suffix(suffix);
    for (int field = 0; field < 2; ++field) {  // the counter, then the process id
        const size_t dot = s.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || !AllDigits(s.substr(dot + 1))) return false;
        s = s.substr(0, dot);
    }
    return s.size() > 1;  // "." and at least one byte of the target's name
}

int RemoveStaleFiles(const std::string& dir, const std::function<bool(const std::string& name)>& isOurs) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    int removed = 0;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (isOurs(name) && RemoveIfStale(prefix + name, OwnerOf(name))) ++removed;
    }
    ::closedir(d);
    return removed;
}

int RemoveStaleTempFiles(const std::string& dir) { return RemoveStaleFiles(dir, IsTempNameBeside); }
