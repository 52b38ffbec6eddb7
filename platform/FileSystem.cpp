#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string TempNameBeside(const std::string& fileName) {
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path p(fileName);
    std::string name = "." + p.filename().string() + "." + std::to_string(getpid()) + "." +
                       std::to_string(rng() % 1000000000ULL) + ".tmp";
    return (p.parent_path() / name).string();
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
    std::string temp = TempNameBeside(fileName);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(fileName + ": " + std::strerror(errno));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error(fileName + ": " + std::strerror(err));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error(fileName + ": " + std::strerror(err));
    }
    // Keep the permissions of the file being replaced.
    std::error_code ec;
    auto perms = fs::status(fileName, ec).permissions();
    if (!ec && fs::exists(fileName, ec)) fs::permissions(temp, perms, ec);
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error(fileName + ": " + std::strerror(err));
    }
}

std::string ReadFileBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error(fileName + ": " + std::strerror(errno));
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool FileExists(const std::string& fileName) {
    std::error_code ec;
    return !fileName.empty() && fs::is_regular_file(fileName, ec);
}

bool DirectoryExists(const std::string& dirName) {
    std::error_code ec;
    return !dirName.empty() && fs::is_directory(dirName, ec);
}

bool CopyFileReplace(const std::string& from, const std::string& to, bool replace, std::string* error) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        SetError(error, from + ": no such file");
        return false;
    }
    if (fs::exists(to, ec)) {
        if (!replace) {
            SetError(error, to + ": file exists");
            return false;
        }
        if (SameFile(from, to)) return true;
    }
    std::string temp = TempNameBeside(to);
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temp, ec);
        SetError(error, ec.message());
        return false;
    }
    if (std::rename(temp.c_str(), to.c_str()) != 0) {
        SetError(error, std::strerror(errno));
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool MoveFileReplace(const std::string& from, const std::string& to, bool replace, std::string* error) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        SetError(error, from + ": no such file");
        return false;
    }
    if (fs::exists(to, ec)) {
        if (SameFile(from, to)) return true;
        if (!replace) {
            SetError(error, to + ": file exists");
            return false;
        }
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) {
        SetError(error, std::strerror(errno));
        return false;
    }
    if (!CopyFileReplace(from, to, true, error)) return false;
    if (!fs::remove(from, ec)) {
        SetError(error, ec.message());
        return false;
    }
    return true;
}

bool DeleteFileNoThrow(const std::string& fileName) {
    std::error_code ec;
    return fs::remove(fileName, ec);
}

bool IsReadOnly(const std::string& fileName) {
    std::error_code ec;
    auto st = fs::status(fileName, ec);
    if (ec) return false;
    return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

void SetWritable(const std::string& fileName) {
    fs::permissions(fileName, fs::perms::owner_write, fs::perm_options::add);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

std::string TempDirectory() {
    std::error_code ec;
    std::string dir = fs::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}
