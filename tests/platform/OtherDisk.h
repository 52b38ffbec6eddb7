#pragma once
// Test helpers for moves between disks: a directory on another file system
// than the temporary directory's (the shared-memory file system), and
// files or directories that cannot be removed from.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace otherdisk {

// A fresh directory in /dev/shm, removed with everything in it; Path() is
// empty when there is none or it lies on the same device as Near.
class TOtherDiskDir {
public:
    explicit TOtherDiskDir(const std::string& near) {
        std::string pattern = "/dev/shm/tessamorin-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        struct stat a, b;
        if (::stat(pattern.c_str(), &a) == 0 && ::stat(near.c_str(), &b) == 0 && a.st_dev != b.st_dev)
            path_ = pattern + "/";
        else
            ::rmdir(pattern.c_str());
    }
    ~TOtherDiskDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TOtherDiskDir(const TOtherDiskDir&) = delete;
    TOtherDiskDir& operator=(const TOtherDiskDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Sets or clears the immutable attribute (needs the privilege of root).
inline bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Nothing can be removed from a directory while this lives: read-only for
// an ordinary user, immutable for root (whom permissions do not stop). A
// file given instead of a directory becomes immutable (root only). Ok() is
// false when that cannot be arranged.
class TUndeletable {
public:
    explicit TUndeletable(std::string path) : path_(std::move(path)) {
        const bool directory = std::filesystem::is_directory(path_);
        if (::geteuid() != 0) {
            ok_ = directory && ::chmod(path_.c_str(), 0555) == 0;
            chmod_ = ok_;
        } else {
            ok_ = SetImmutable(path_, true);
        }
    }
    ~TUndeletable() {
        if (chmod_) ::chmod(path_.c_str(), 0755);
        else if (ok_) SetImmutable(path_, false);
    }
    TUndeletable(const TUndeletable&) = delete;
    TUndeletable& operator=(const TUndeletable&) = delete;
    bool Ok() const { return ok_; }

private:
    std::string path_;
    bool ok_ = false;
    bool chmod_ = false;
};

}  // namespace otherdisk
