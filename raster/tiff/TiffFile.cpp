#include "raster/tiff/TiffFile.h"

#include "core/MessageTable.h"
#include "platform/RegularFile.h"
#include "raster/RasterIoMessages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What libtiff carries as the handle's file number: the descriptor or the
// stream, and what went wrong while libtiff was running.
struct TTiffClient {
    int Fd = -1;                      // file descriptor, or -1 over a stream
    ITiffStream* Stream = nullptr;    // the caller's stream, not owned
    bool Corrupted = false;           // an impossible read was refused
    std::string LastError;            // libtiff's last error text
};

TTiffClient* ClientOf(thandle_t h) { return static_cast<TTiffClient*>(h); }

// --- procedures over a file descriptor -----------------------------------

int64_t FileSize(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// A read of nothing, or of more than the whole file, cannot be right: it is
// refused and recorded, so that the caller raises "TIF file corrupted".
tmsize_t FileReadProc(thandle_t h, void* buffer, tmsize_t count) {
    TTiffClient* c = ClientOf(h);
    int64_t size = FileSize(c->Fd);
    if (size > 0 && (count <= 0 || count > size)) {
        c->Corrupted = true;
        return 0;
    }
    tmsize_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(c->Fd, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? done : 0;
        if (n == 0) break;
        done += n;
    }
    return done;
}

tmsize_t FileWriteProc(thandle_t h, void* buffer, tmsize_t count) {
    TTiffClient* c = ClientOf(h);
    tmsize_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = ::write(c->Fd, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? done : 0;
        done += n;
    }
    return done;
}

int WhenceOf(int whence) {
    switch (whence) {
        case 1: return SEEK_CUR;
        case 2: return SEEK_END;
        default: return SEEK_SET;
    }
}

// An offset of -1 is libtiff's "no position": answered with -1, nothing moves.
toff_t FileSeekProc(thandle_t h, toff_t offset, int whence) {
    if (offset == static_cast<toff_t>(-1)) return static_cast<toff_t>(-1);
    off_t r = ::lseek(ClientOf(h)->Fd, static_cast<off_t>(offset), WhenceOf(whence));
    return static_cast<toff_t>(r);
}

int FileCloseProc(thandle_t h) {
    TTiffClient* c = ClientOf(h);
    int r = ::close(c->Fd);
    delete c;
    return r == 0 ? 0 : -1;
}

toff_t FileSizeProc(thandle_t h) { return static_cast<toff_t>(FileSize(ClientOf(h)->Fd)); }

// --- procedures over a stream --------------------------------------------

tmsize_t StreamReadProc(thandle_t h, void* buffer, tmsize_t count) {
    try {
        return static_cast<tmsize_t>(ClientOf(h)->Stream->Read(buffer, count));
    } catch (...) {
        return 0;
    }
}

tmsize_t StreamWriteProc(thandle_t h, void* buffer, tmsize_t count) {
    try {
        return static_cast<tmsize_t>(ClientOf(h)->Stream->Write(buffer, count));
    } catch (...) {
        return 0;
    }
}

toff_t StreamSeekProc(thandle_t h, toff_t offset, int whence) {
    if (offset == static_cast<toff_t>(-1)) return static_cast<toff_t>(-1);
    try {
        int origin = whence == 1 || whence == 2 ? whence : 0;
        return static_cast<toff_t>(ClientOf(h)->Stream->Seek(static_cast<int64_t>(offset), origin));
    } catch (...) {
        return 0;
    }
}

// The stream belongs to its owner: closing the TIFF leaves it open.
int StreamCloseProc(thandle_t h) {
    delete ClientOf(h);
    return 0;
}

toff_t StreamSizeProc(thandle_t h) {
    try {
        return static_cast<toff_t>(ClientOf(h)->Stream->Size());
    } catch (...) {
        return 0;
    }
}

int NoMapProc(thandle_t, void**, toff_t*) { return 0; }
void NoUnmapProc(thandle_t, void*, toff_t) {}

// --- diagnostics ------------------------------------------------------------

// Keeps libtiff's error text with the handle; returning 1 stops libtiff from
// passing it on to the process-wide handler.
int RecordError(TIFF*, void* userData, const char* module, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    auto* c = static_cast<TTiffClient*>(userData);
    c->LastError = module && *module ? std::string(module) + ": " + text : std::string(text);
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff's mode letters to open(2) flags, as libtiff itself reads them.
bool OpenFlagsOf(const std::string& mode, int& flags) {
    if (mode.empty()) return false;
    switch (mode[0]) {
        case 'r':
            flags = mode.size() > 1 && mode[1] == '+' ? O_RDWR | O_CREAT : O_RDONLY;
            return true;
        case 'a': flags = O_RDWR | O_CREAT; return true;
        case 'w': flags = O_RDWR | O_CREAT | O_TRUNC; return true;
        default: return false;
    }
}

// Opens through libtiff with our handlers; frees the client record when
// libtiff refuses (it does not call the close procedure then).
TIFF* ClientOpen(const char* name, const std::string& mode, TTiffClient* client, bool overStream) {
    SilenceTiffDiagnostics();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, RecordError, client);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, client);
    TIFF* tif = overStream
        ? TIFFClientOpenExt(name, mode.c_str(), client, StreamReadProc, StreamWriteProc, StreamSeekProc,
                            StreamCloseProc, StreamSizeProc, NoMapProc, NoUnmapProc, options)
        : TIFFClientOpenExt(name, mode.c_str(), client, FileReadProc, FileWriteProc, FileSeekProc,
                            FileCloseProc, FileSizeProc, NoMapProc, NoUnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

}  // namespace

void SilenceTiffDiagnostics() {
    static const bool done = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)done;
}

TIFF* TiffOpenFile(const std::string& fileName, const std::string& mode) {
    int flags = 0;
    if (!OpenFlagsOf(mode, flags)) return nullptr;
    // A FIFO or device of that name is refused without blocking.
    int fd = TryOpenRegularFile(fileName, flags);
    if (fd < 0) throw ETiffCannotOpen(MessageText(msgTiffCannotOpen));
    auto* client = new TTiffClient;
    client->Fd = fd;
    TIFF* tif = ClientOpen(fileName.c_str(), mode, client, false);
    if (!tif) {
        bool corrupted = client->Corrupted;
        ::close(fd);
        delete client;
        if (corrupted) throw ETiffCorrupted(MessageText(msgTiffCorrupted));
        return nullptr;
    }
    return tif;
}

TIFF* TiffOpenStream(ITiffStream& stream, const std::string& mode) {
    int flags = 0;
    if (!OpenFlagsOf(mode, flags)) return nullptr;
    auto* client = new TTiffClient;
    client->Stream = &stream;
    TIFF* tif = ClientOpen("Stream", mode, client, true);
    if (!tif) delete client;
    return tif;
}

bool TiffIsCorrupted(TIFF* tif) {
    return tif && ClientOf(TIFFClientdata(tif))->Corrupted;
}

void TiffCheckCorrupted(TIFF* tif) {
    if (TiffIsCorrupted(tif)) throw ETiffCorrupted(MessageText(msgTiffCorrupted));
}

std::string TiffLastError(TIFF* tif) {
    return tif ? ClientOf(TIFFClientdata(tif))->LastError : std::string();
}

void TiffClearLastError(TIFF* tif) {
    if (tif) ClientOf(TIFFClientdata(tif))->LastError.clear();
}

void TiffForgetFaults(TIFF* tif) {
    if (!tif) return;
    TTiffClient* client = ClientOf(TIFFClientdata(tif));
    client->Corrupted = false;
    client->LastError.clear();
}
