#pragma once
// Byte streams that the bitmaps, the raster's files and work copies, the
// TIFF reader and the vector map read and write through: a position, a size, reads that return what is there (Read)
// or fail when short (ReadBuffer, "Stream read error"), and writes. Sizes and
// offsets are 64-bit.
//
// TMemoryStream owns a growing block; TGlobalMemoryStream lays a stream over
// memory that the caller owns (it neither allocates nor frees it);
// TFileStream reads and writes a file.
#include "core/Exception.h"

#include <cstdint>
#include <string>
#include <vector>

class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to `count` bytes; returns how many were there.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes up to `count` bytes; returns how many were written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position; a position before 0 is refused (EStreamError).
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size() = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    // Bytes from the position to the end (0 when the position is past it).
    int64_t Remaining();

    // Exact reading and writing: "Stream read error" / "Stream write error".
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies `count` bytes from `source` (0: all of it from its start).
    int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }

    void SetSize(int64_t size);
    void Clear();
    const std::vector<uint8_t>& Memory() const { return data_; }
    std::vector<uint8_t>& Memory() { return data_; }

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

// A stream over a caller's memory block of fixed size: reads anywhere in
// it, writes only inside it.
class TGlobalMemoryStream : public TStream {
public:
    TGlobalMemoryStream(uint8_t* memory, int64_t size);
    TGlobalMemoryStream(const uint8_t* memory, int64_t size);  // read-only
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return size_; }

private:
    const uint8_t* memory_;
    uint8_t* writable_;
    int64_t size_;
    int64_t position_ = 0;
};

enum class TFileMode { fmOpenRead, fmOpenReadWrite, fmCreate };

// Writes go to the system in pieces of at most this many bytes: a single
// write of several megabytes into the page cache can take ten times as long
// as the same bytes in pieces of 512 KB (the system looks for large runs of
// free pages for it); the pieces never do.
inline constexpr int64_t kWritePiece = int64_t{512} << 10;

class TFileStream : public TStream {
public:
    // fmCreate makes a new file (or empties an existing one); the others
    // open an existing file. Only a regular file is opened, without
    // blocking on a FIFO or device (platform/RegularFile.h). Failure:
    // EFOpenError / EFCreateError.
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    const std::string& FileName() const { return fileName_; }
    // Count bytes from Offset on, in one system call where it can (the
    // position stays where it was). EReadError when fewer are there.
    void ReadBufferAt(int64_t offset, void* buffer, int64_t count);

private:
    std::string fileName_;
    int fd_ = -1;
};
