/*
 * A locked temporary file commits through TTempFile; a name-only one is reopened, given the old
 * target's permission bits, flushed and renamed over the final target, and each failure throws
 * with the target's name and the system's reason.
 */
#include "raster/FileReplacement.h"

#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"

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
    : target_(std::move(target)), finalTarget_(FinalTargetOf(target_)), locked_(creation == TCreation::CreateLocked) {
    if (locked_) {
        file_ = CreateTempBeside(finalTarget_);
        temp_ = file_.Name();
    } else {
        temp_ = TempNameBeside(finalTarget_);
    }
}

TFileReplacement::~TFileReplacement() {
    // A locked file removes itself (file_).
    if (!committed_ && !locked_) ::unlink(temp_.c_str());
}

void TFileReplacement::Commit() {
    if (locked_) {
        try {
            file_.CommitTo(finalTarget_);
        } catch (const std::runtime_error&) {
            // The locked file is removed before rethrowing, so a failed commit leaves no temporary
            // behind.
            file_.Remove();
            throw;
        }
        committed_ = true;
        return;
    }
    RefuseUnreplaceableTarget(finalTarget_);
    {
        // The caller made the file: it is opened without blocking all the same.
        const TFd fd(TryOpenRegularFile(temp_, O_RDONLY));
        if (fd.Get() < 0) Fail(target_, errno);
        struct stat old;
        // Only the permission bits are copied, and only when the final target exists; when stat
        // fails, the new file keeps its own mode.
        if (::stat(finalTarget_.c_str(), &old) == 0) ::fchmod(fd.Get(), old.st_mode & 07777);
        if (::fsync(fd.Get()) != 0) Fail(target_, errno);
    }
    if (std::rename(temp_.c_str(), finalTarget_.c_str()) != 0) Fail(target_, errno);
    committed_ = true;
}
