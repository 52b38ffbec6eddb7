#include "platform/RegularFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {

void SetReason(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
}

}  // namespace

std::string NotRegularFileReason(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

int TryOpenRegularFile(const std::string& fileName, int flags, std::string* reason, mode_t mode) {
    TFd fd(::open(fileName.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    struct stat st {};
    if (fd.Get() < 0 && (errno == EWOULDBLOCK || errno == EAGAIN) && ::stat(fileName.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
        // A regular file under another's lease (Samba's kernel oplocks while
        // a Windows client has the scan open): without O_NONBLOCK the open
        // waits until the lease is broken, as it would on Windows.
        fd = TFd(::open(fileName.c_str(), flags | O_NOCTTY | O_CLOEXEC, mode));
    }
    if (fd.Get() < 0) {
        const int err = errno;
        // A FIFO without a reader refuses a writer (ENXIO), a socket anyone:
        // say what the name is rather than the system's puzzling text.
        if (::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            SetReason(reason, NotRegularFileReason(st.st_mode));
        else
            SetReason(reason, std::strerror(err));
        errno = err;
        return -1;
    }
    if (::fstat(fd.Get(), &st) != 0) {
        const int err = errno;
        SetReason(reason, std::strerror(err));
        errno = err;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        SetReason(reason, NotRegularFileReason(st.st_mode));
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int status = ::fcntl(fd.Get(), F_GETFL);
    if (status != -1) ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK);
    return fd.Release();
}

int OpenRegularFile(const std::string& fileName, int flags, mode_t mode) {
    std::string reason;
    const int fd = TryOpenRegularFile(fileName, flags, &reason, mode);
    if (fd < 0) throw std::runtime_error(fileName + ": " + reason);
    return fd;
}

TRegularFileStream::TRegularFileStream(const std::string& fileName, bool write)
    : std::iostream(nullptr),
      buffer_(OpenRegularFile(fileName, write ? O_RDWR : O_RDONLY),
              std::ios::binary | std::ios::in | (write ? std::ios::out : std::ios::openmode{})) {
    rdbuf(&buffer_);
    if (!buffer_.is_open()) setstate(std::ios::badbit);
}
