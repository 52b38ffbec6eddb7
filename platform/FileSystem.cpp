#include "platform/FileSystem.h"

#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"
#include "platform/TempFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Writes all of Bytes at the descriptor's position. False (errno set) on
// failure; a file-size limit gives EFBIG here.
bool WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the rest of In into Out. False (errno set) on failure.
bool CopyBytes(int in, int out) {
    std::vector<char> buffer(size_t{1} << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) return false;
    }
}

// The source of a move can be removed from its directory: the directory is
// writable and searchable, and its sticky bit (if set) leaves the file to us.
bool CanRemove(const std::string& fileName, std::string* error) {
    const std::string dir = fs::path(fileName).parent_path().string();
    const std::string dirName = dir.empty() ? "." : dir;
    struct stat dirStat, fileStat;
    if (::faccessat(AT_FDCWD, dirName.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
        ::stat(dirName.c_str(), &dirStat) != 0 || ::lstat(fileName.c_str(), &fileStat) != 0) {
        SetError(error, fileName + ": " + std::strerror(errno));
        return false;
    }
    const uid_t me = ::geteuid();
    if ((dirStat.st_mode & S_ISVTX) && me != 0 && fileStat.st_uid != me && dirStat.st_uid != me) {
        SetError(error, fileName + ": " + std::strerror(EPERM));
        return false;
    }
    return true;
}

// An existing file kept under a second, temporary name while it is being
// replaced, so that the replacement can be undone. Without hard links (or
// when the file is missing) nothing is kept.
class TKeptFile {
public:
    explicit TKeptFile(const std::string& fileName) : fileName_(fileName) {
        std::error_code ec;
        if (!fs::is_regular_file(fileName, ec)) return;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (keep_.CreateLink(fileName, TempNameBeside(fileName)) || errno != EEXIST) return;
        }
    }
    bool Kept() const { return keep_.Holds(); }
    // Puts the kept file back under its name.
    void Restore() {
        try {
            if (keep_.Holds()) keep_.RestoreTo(fileName_);
        } catch (const std::runtime_error&) {
            // The copy stays where the old file was; the source is kept too.
        }
    }

private:
    std::string fileName_;
    TTempFile keep_;  // removed with the object unless restored
};

}  // namespace

void RefuseUnreplaceableTarget(const std::string& target) {
    struct stat st;
    if (::lstat(FinalTargetOf(target).c_str(), &st) != 0) return;  // a new file
    if (!S_ISREG(st.st_mode)) throw std::runtime_error(target + ": " + NotRegularFileReason(st.st_mode));
    if ((st.st_mode & S_IWUSR) == 0) throw std::runtime_error(target + ": " + std::strerror(EACCES));
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
    WriteFileAtomically(fileName, std::vector<std::string_view>{bytes});
}

void WriteFileAtomically(const std::string& fileName, const std::vector<std::string_view>& pieces) {
    TTempFile temp = CreateTempBeside(fileName);
    for (const std::string_view piece : pieces)
        if (!WriteAll(temp.Fd(), piece.data(), piece.size()))
            throw std::runtime_error(fileName + ": " + std::strerror(errno));
    temp.CommitTo(fileName);
}

namespace {

// Calls Io (pread or pwrite) until Count bytes have moved at Offset.
template <typename TIo, typename TByte>
bool TransferAt(TIo io, int fd, int64_t offset, TByte* p, size_t count) {
    while (count > 0) {
        const ssize_t n = io(fd, p, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ReadAt(int fd, int64_t offset, void* buffer, size_t count) {
    return TransferAt(::pread, fd, offset, static_cast<char*>(buffer), count);
}

bool WriteAt(int fd, int64_t offset, const void* buffer, size_t count) {
    return TransferAt(::pwrite, fd, offset, static_cast<const char*>(buffer), count);
}

std::string ReadFileBytes(const std::string& fileName, size_t maxBytes) {
    const TFd fd(OpenRegularFile(fileName, O_RDONLY));
    return ReadOpenFileBytes(fd.Get(), fileName, maxBytes);
}

namespace {

// The bytes from the descriptor's position to the end of the file as it is
// now (0 for anything that is no regular file).
size_t BytesLeft(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return at >= 0 && st.st_size > at ? static_cast<size_t>(st.st_size - at) : 0;
}

}  // namespace

std::string ReadOpenFileBytes(int fd, const std::string& fileName, size_t maxBytes, const TBytesSeen& onPiece) {
    constexpr size_t kFirstPiece = size_t{64} << 10, kPiece = size_t{1} << 20;
    // The first piece comes on its own, so that a reader that stops there
    // (a scan that is no ini text) holds no buffer the size of the file.
    // The rest goes into one buffer sized by the file's length: grown piece
    // by piece, it copied a 5 MB file many times over. One byte more than
    // the file holds lets the last read find the end without growing it.
    const size_t whole = std::min(BytesLeft(fd), maxBytes);
    const size_t wanted = whole < maxBytes ? whole + 1 : whole;
    std::string bytes(std::min(wanted, kFirstPiece), '\0');
    size_t size = 0;
    while (size < maxBytes) {
        if (size == bytes.size()) bytes.resize(std::min(maxBytes, std::max(wanted, 2 * size)));
        const ssize_t n = ::read(fd, bytes.data() + size, std::min(bytes.size() - size, kPiece));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(fileName + ": " + std::strerror(errno));
        if (n == 0) break;
        const std::string_view piece(bytes.data() + size, static_cast<size_t>(n));
        size += piece.size();
        if (onPiece && !onPiece(piece)) break;
    }
    bytes.resize(size);
    return bytes;
}

bool FileExists(const std::string& fileName) {
    std::error_code ec;
    return !fileName.empty() && fs::is_regular_file(fileName, ec);
}

bool DirectoryExists(const std::string& dirName) {
    std::error_code ec;
    return !dirName.empty() && fs::is_directory(dirName, ec);
}

namespace {

// Something of that name exists (a dangling link counts).
bool NameTaken(const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

}  // namespace

bool CopyFileReplace(const std::string& from, const std::string& to, bool replace, std::string* error) {
    try {
        std::string reason;
        const TFd in(TryOpenRegularFile(from, O_RDONLY, &reason));
        if (in.Get() < 0) throw std::runtime_error(from + ": " + reason);
        const std::string target = FinalTargetOf(to);
        if (NameTaken(target)) {
            if (!replace) throw std::runtime_error(to + ": file exists");
            if (SameFile(from, target)) return true;
            RefuseUnreplaceableTarget(target);  // before the bytes are copied
        }
        TTempFile temp = CreateTempBeside(target);
        struct stat source;
        if (::fstat(in.Get(), &source) != 0 || !CopyBytes(in.Get(), temp.Fd()))
            throw std::runtime_error(to + ": " + std::strerror(errno));
        // The copy has the source's permissions and its modification time.
        ::fchmod(temp.Fd(), source.st_mode & 07777);
        const struct timespec times[2] = {source.st_atim, source.st_mtim};
        ::futimens(temp.Fd(), times);
        temp.CommitTo(target, false);
    } catch (const std::runtime_error& e) {
        SetError(error, e.what());
        return false;
    }
    return true;
}

bool MoveFileReplace(const std::string& from, const std::string& to, bool replace, std::string* error) {
    struct stat source;
    if (::lstat(from.c_str(), &source) != 0) {
        SetError(error, from + ": " + std::strerror(errno));
        return false;
    }
    const bool link = S_ISLNK(source.st_mode);
    if (link && ::stat(from.c_str(), &source) != 0) {
        SetError(error, from + ": " + std::strerror(errno));
        return false;
    }
    if (!S_ISREG(source.st_mode)) {
        SetError(error, from + ": " + NotRegularFileReason(source.st_mode));
        return false;
    }
    std::string target;
    try {
        target = FinalTargetOf(to);
        if (NameTaken(target)) {
            if (SameFile(from, target)) return true;
            if (!replace) throw std::runtime_error(to + ": file exists");
            RefuseUnreplaceableTarget(target);
        }
    } catch (const std::runtime_error& e) {
        SetError(error, e.what());
        return false;
    }
    // A link is not renamed: a relative one would lead nowhere from its new
    // folder, and none can go to another device. What it leads to is copied
    // and the link removed, as on another device.
    if (!link) {
        if (std::rename(from.c_str(), target.c_str()) == 0) return true;
        if (errno != EXDEV) {
            SetError(error, to + ": " + std::strerror(errno));
            return false;
        }
    }
    // Across devices: a copy, then the source removed. A source that cannot
    // be removed is not copied at all, and should its removal fail after all
    // the copy goes again: a failed move leaves things as they were.
    if (!CanRemove(from, error)) return false;
    TKeptFile replaced(target);
    if (!CopyFileReplace(from, target, true, error)) return false;
    if (::unlink(from.c_str()) != 0) {
        SetError(error, from + ": " + std::strerror(errno));
        if (replaced.Kept())
            replaced.Restore();
        else
            ::unlink(target.c_str());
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

TFileStamp FileStampOf(const std::string& fileName) {
    struct stat st;
    if (::stat(fileName.c_str(), &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string TempDirectory() {
    std::error_code ec;
    std::string dir = fs::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string FinalTargetOf(const std::string& fileName) {
    constexpr int kMaxLinks = 40;  // the kernel's own limit
    fs::path path(fileName);
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path.string();
        std::error_code ec;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return path.string();
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw std::runtime_error(fileName + ": " + std::strerror(ELOOP));
}
