/*
 * TMapFile writes to a temporary name supplied by replacement_. Only Commit syncs and closes that
 * file and then hands it to replacement_.Commit. The destructor closes a descriptor that was never
 * committed. Every failure throws runtime_error naming the target.
 */
#include "Service/VectorMap/DmfWriterFile.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

TMapFile::TMapFile(const std::string& target) : replacement_(target) {
    // A read-only target cannot be replaced: saving over it fails, as
    // creating such a file fails where the attribute is honoured.
    if (FileExists(target) && IsReadOnly(target)) Fail(EACCES);
    // O_EXCL makes the open fail if the temporary name already exists.
    fd_ = ::open(replacement_.TempName().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail(errno);
}

TMapFile::~TMapFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TMapFile::Write(const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        // An interrupted write is retried, and a short write loops on the rest.
        if (n < 0 && errno == EINTR) continue;
        // A write that returns zero bytes is reported as ENOSPC.
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void TMapFile::Commit() {
    if (::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    // fd_ is cleared before close, so the destructor never closes it a second time, even when
    // close fails.
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    replacement_.Commit();
}

void TMapFile::Fail(int err) const { throw std::runtime_error(replacement_.Target() + ": " + std::strerror(err)); }
