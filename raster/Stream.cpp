/*
 * Implements the byte streams declared in Stream.h. TStream's exact reads and writes, Remaining
 * and CopyFrom are built only on the virtual Read, Write, Seek and Size. The two memory streams
 * keep their own position_, while TFileStream relies on the descriptor's offset, so Position() is
 * a Seek(0, soCurrent) in every case. Read and Write report short counts, ReadBuffer and
 * WriteBuffer turn those into EReadError or EWriteError, and seeks before 0 raise EStreamError.
 */
#include "raster/Stream.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/RegularFile.h"
#include "raster/dib/DIBMessages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseSeekError() { throw EStreamError(MessageText(msgStreamReadError)); }

// The new position of a seek over a stream of `size` bytes; never negative.
int64_t SeekTarget(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin) {
    // Example: with position 10 and size 100, soEnd with offset -5 gives 95, and soCurrent with
    // offset -20 gives -10, which is refused.
    int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? position : size;
    int64_t target = 0;
    // Overflow of the int64 sum is refused as well. A target beyond size is allowed, so memory
    // streams can sit past their end.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) RaiseSeekError();
    return target;
}

}  // namespace

// The position can be past the end after such a seek, so the difference is clamped to 0.
int64_t TStream::Remaining() { return std::max<int64_t>(0, Size() - Position()); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A negative count is refused. A zero count never calls Read, so it succeeds even at the end
    // of the stream.
    if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError(MessageText(msgStreamReadError));
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count > 0 && Write(buffer, count) != count))
        throw EWriteError(MessageText(msgStreamWriteError));
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // Count 0 rewinds the source and copies all of it. An empty source therefore copies nothing
    // and returns 0.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // The buffer holds at most 1 MiB, so a 3 MiB copy takes three passes.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 1 << 20)));
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

// --- TMemoryStream ---------------------------------------------------------

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // n is the number of bytes between the position and the end, capped by count. It is 0 when the
    // position is past the end or the count is negative.
    const int64_t n = std::clamp<int64_t>(Size() - position_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    // Writing past the end grows the vector, and resize zero-fills any gap. Example: size 10,
    // position 20, write 5 gives size 25 with bytes 10..19 zero.
    if (position_ + count > Size()) data_.resize(static_cast<size_t>(position_ + count));
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = SeekTarget(position_, Size(), offset, origin);
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    data_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
    // Shrinking pulls the position back to the new end.
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

// --- TGlobalMemoryStream ---------------------------------------------------

TGlobalMemoryStream::TGlobalMemoryStream(uint8_t* memory, int64_t size)
    : memory_(memory), writable_(memory), size_(std::max<int64_t>(size, 0)) {}

// With writable_ null, Write returns 0, so WriteBuffer on this stream raises EWriteError.
TGlobalMemoryStream::TGlobalMemoryStream(const uint8_t* memory, int64_t size)
    : memory_(memory), writable_(nullptr), size_(std::max<int64_t>(size, 0)) {}

int64_t TGlobalMemoryStream::Read(void* buffer, int64_t count) {
    const int64_t n = std::clamp<int64_t>(size_ - position_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TGlobalMemoryStream::Write(const void* buffer, int64_t count) {
    if (!writable_) return 0;
    // Writes are cut off at size_; the block never grows.
    const int64_t n = std::clamp<int64_t>(size_ - position_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(writable_ + position_, buffer, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TGlobalMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = SeekTarget(position_, size_, offset, origin);
    return position_;
}

// --- TFileStream -----------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fileName_(fileName) {
    int flags = 0;
    switch (mode) {
        case TFileMode::fmOpenRead: flags = O_RDONLY; break;
        case TFileMode::fmOpenReadWrite: flags = O_RDWR; break;
        case TFileMode::fmCreate: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    }
    // A FIFO or device of that name is refused without blocking.
    std::string reason;
    // On failure a negative descriptor comes back and reason holds the text for the message.
    fd_ = TryOpenRegularFile(fileName, flags, &reason);
    if (fd_ < 0) {
        if (mode == TFileMode::fmCreate)
            throw EFCreateError(Format(MessageText(msgFileCreateErrorFmt), {fileName, reason}));
        throw EFOpenError(Format(MessageText(msgFileOpenErrorFmt), {fileName, reason}));
    }
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < count) {
        // Each call asks for at most 1 GiB. Calls interrupted by EINTR are retried, and end of
        // file or an error stops the loop with a short count.
        const ssize_t n = ::read(fd_, out + done, static_cast<size_t>(std::min<int64_t>(count - done, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        // Writes are split into pieces of at most kWritePiece bytes.
        const ssize_t n = ::write(fd_, in + done, static_cast<size_t>(std::min<int64_t>(count - done, kWritePiece)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

void TFileStream::ReadBufferAt(int64_t offset, void* buffer, int64_t count) {
    int64_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    // A negative offset skips the loop, so any positive count then fails the check below.
    while (offset >= 0 && done < count) {
        const ssize_t n = ::pread(fd_, out + done, static_cast<size_t>(std::min<int64_t>(count - done, 1 << 30)),
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    if (count < 0 || done != count) throw EReadError(MessageText(msgStreamReadError));
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0) RaiseSeekError();
    return pos;
}

int64_t TFileStream::Size() {
    struct stat st {};
    // If fstat fails, the size is reported as 0.
    if (::fstat(fd_, &st) != 0) return 0;
    return st.st_size;
}
