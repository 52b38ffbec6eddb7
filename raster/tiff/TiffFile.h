#pragma once
// The program's binding between libtiff and the file system: libtiff reads
// and writes through client procedures over a file descriptor (or over a
// caller's stream), and its diagnostics never reach the console.
//
// libtiff is C: no exception may pass through it. The client procedures
// therefore only record what went wrong (a read request that cannot be
// right, libtiff's own error text) in the handle's client record and answer
// with a failure value; the C++ side asks the handle afterwards
// (TiffCheckCorrupted) and raises.
//
// A handle made here is closed with TIFFClose as usual; that also frees the
// client record and, for a file, closes the descriptor.
#include "core/Exception.h"

#include <cstdint>
#include <string>
#include <tiffio.h>

// "Cannot open": the file cannot be opened or created.
class ETiffCannotOpen : public Exception {
public:
    using Exception::Exception;
};

// "TIF file corrupted": a read request that cannot be right (a zero-length
// read, or one longer than the whole file).
class ETiffCorrupted : public Exception {
public:
    using Exception::Exception;
};

// Opens a TIFF by name. Modes as libtiff's ("r", "r+", "a", "w", with
// libtiff's modifiers such as "b" for big-endian output). Returns nullptr
// when libtiff refuses the file or the mode is not one of those. Raises
// ETiffCannotOpen when the file cannot be opened or created, and
// ETiffCorrupted when libtiff's first directory read hit an impossible read.
TIFF* TiffOpenFile(const std::string& fileName, const std::string& mode);

// What TiffOpenStream needs from a stream. The procedures never raise
// towards libtiff: a failing operation answers 0 (the stream's owner keeps
// the stream alive; closing the TIFF leaves it open).
class ITiffStream {
public:
    virtual ~ITiffStream() = default;
    // Bytes read or written; 0 on failure.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Origin 0 from the beginning, 1 from the current position, 2 from the end.
    // Returns the new position.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual int64_t Size() = 0;
};

// Opens a TIFF over a stream, with the file name "Stream"; nullptr when
// libtiff refuses it. The stream must outlive the handle.
TIFF* TiffOpenStream(ITiffStream& stream, const std::string& mode);

// True when a read through this handle was refused as impossible.
bool TiffIsCorrupted(TIFF* tif);
// Raises ETiffCorrupted when TiffIsCorrupted; for use after any libtiff call.
void TiffCheckCorrupted(TIFF* tif);
// The last error text libtiff reported for this handle ("" when none), and
// forgetting it before a call whose errors matter.
std::string TiffLastError(TIFF* tif);
void TiffClearLastError(TIFF* tif);
// Forgets both (a refused read, the last error text): after looking at a
// further directory of the file, whose faults are not the image's.
void TiffForgetFaults(TIFF* tif);

// Mutes libtiff's process-wide warning and error output. Done by the open
// functions; callers that use libtiff without them may call it too.
void SilenceTiffDiagnostics();
