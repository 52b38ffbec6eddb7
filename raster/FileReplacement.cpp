#include "raster/FileReplacement.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& name, int err) {
    throw std::runtime_error(name + ": " + std::strerror(err));
}

}  // namespace

TFileReplacement::TFileReplacement(std::string target, TCreation creation)
    : target_(std::move(target)), locked_(creation == TCreation::CreateLocked) {
    if (locked_) {
        file_ = CreateTempBeside(target_);
        temp_ = file_.Name();
    } else {
        temp_ = TempNameBeside(target_);
    }
}

TFileReplacement::~TFileReplacement() {
    // A locked file removes itself (file_).
    if (!committed_ && !locked_) ::unlink(temp_.c_str());
}

void TFileReplacement::Commit() {
    if (locked_) {
        try {
            file_.CommitTo(target_);
        } catch (const std::runtime_error&) {
            file_.Remove();
            throw;
        }
        committed_ = true;
        return;
    }
    RefuseReadOnlyTarget(target_);
    int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(target_, errno);
    struct stat old;
    if (::stat(target_.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        Fail(target_, err);
    }
    ::close(fd);
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) Fail(target_, errno);
    committed_ = true;
}
