#include "raster/FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    fs::path p(target);
    std::string name = "." + p.filename().string() + "." + std::to_string(::getpid()) + "." +
                       std::to_string(counter++) + ".part";
    return (p.parent_path() / name).string();
}

[[noreturn]] void Fail(const std::string& name, int err) {
    throw std::runtime_error(name + ": " + std::strerror(err));
}

}  // namespace

TFileReplacement::TFileReplacement(std::string target)
    : target_(std::move(target)), temp_(TempNameBeside(target_)) {}

TFileReplacement::~TFileReplacement() {
    if (!committed_) ::unlink(temp_.c_str());
}

void TFileReplacement::Commit() {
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
