#include "raster/jpeg/JpegCodec.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/Numbers.h"
#include "platform/RegularFile.h"
#include "raster/RasterIoMessages.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <utility>
#include <fcntl.h>
#include <unistd.h>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

// --- the silent error manager -----------------------------------------------

struct TJpegErrorManager {
    jpeg_error_mgr Pub;  // first, so libjpeg's pointer is ours
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// A fatal error: keep libjpeg's text and jump back to the guarded call.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->Message);
    std::longjmp(err->Jump, 1);
}

void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

void InitErrorManager(TJpegErrorManager& err) {
    jpeg_std_error(&err.Pub);
    err.Pub.error_exit = ErrorExit;
    err.Pub.emit_message = EmitMessage;
    err.Pub.output_message = OutputMessage;
    err.Message[0] = '\0';
}

// Runs one libjpeg call. A fatal error inside it jumps back here; the call
// is a lambda holding only references and this frame holds nothing to
// destroy, so the jump skips no destructor. False when the call failed.
template <class Call>
bool Guarded(TJpegErrorManager& err, Call call) {
    if (setjmp(err.Jump)) return false;
    call();
    return true;
}

// Reads as much as there is, up to `count` bytes; 0 at the end or on error.
ssize_t ReadSome(int fd, void* buffer, size_t count) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, count);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? 0 : n;
    }
}

bool WriteAll(int fd, const void* buffer, size_t count) {
    const auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// --- the source manager -----------------------------------------------------

struct TJpegSource {
    jpeg_source_mgr Pub;  // first
    int Fd = -1;
    JOCTET* Buffer = nullptr;
    bool AtEnd = false;  // the file ended; libjpeg got a fake end-of-image
};

void InitSource(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    src->Pub.next_input_byte = src->Buffer;
    src->Pub.bytes_in_buffer = 0;
}

// At the end of the file libjpeg gets an end-of-image marker, so that a
// truncated file ends instead of asking for data forever.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    ssize_t n = ReadSome(src->Fd, src->Buffer, kJpegBufferSize);
    if (n <= 0) {
        src->AtEnd = true;
        src->Buffer[0] = 0xFF;
        src->Buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->Pub.next_input_byte = src->Buffer;
    src->Pub.bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    if (count <= 0) return;
    while (count > static_cast<long>(src->Pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->Pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
        if (src->AtEnd) return;  // leave the fake end-of-image to be read
    }
    src->Pub.next_input_byte += count;
    src->Pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// --- the destination manager ------------------------------------------------

struct TJpegDestination {
    jpeg_destination_mgr Pub;  // first
    int Fd = -1;
    JOCTET* Buffer = nullptr;
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<TJpegDestination*>(cinfo->dest);
    dest->Pub.next_output_byte = dest->Buffer;
    dest->Pub.free_in_buffer = kJpegBufferSize;
}

// A failed write is a fatal error: libjpeg's error exit jumps out.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<TJpegDestination*>(cinfo->dest);
    if (!WriteAll(dest->Fd, dest->Buffer, kJpegBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
    InitDestination(cinfo);
    return TRUE;
}

// The bytes still in the buffer are written by TJpegWriter::Finish.
void TermDestination(j_compress_ptr) {}

uint16_t DensityOf(float dpi) {
    int32_t v = RoundToInt32(dpi);
    return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

}  // namespace

void JpegDensityToDpi(uint8_t unit, uint16_t xDensity, uint16_t yDensity, float& xDpi, float& yDpi) {
    switch (unit) {
        case 1:
            xDpi = xDensity;
            yDpi = yDensity;
            break;
        case 2:
            xDpi = static_cast<float>(xDensity * 2.539457);
            yDpi = static_cast<float>(yDensity * 2.539457);
            break;
        default:
            xDpi = 0;
            yDpi = 0;
            break;
    }
}

// --- the progress monitor ---------------------------------------------------

// libjpeg calls it once per row of blocks of each scan while it reads a
// multi-scan image whole; every kProgressSteps calls the reader's callback
// runs (for a 1200 dpi sheet a few milliseconds of decoding).
constexpr long kProgressSteps = 16;

struct TJpegProgress {
    jpeg_progress_mgr Pub;  // first
    std::function<void()>* OnProgress = nullptr;
    std::exception_ptr* Failure = nullptr;
    long Steps = 0;
};

// No C++ exception may pass through libjpeg: one is kept for the caller.
void ProgressMonitor(j_common_ptr cinfo) {
    auto* progress = reinterpret_cast<TJpegProgress*>(cinfo->progress);
    if (++progress->Steps % kProgressSteps != 0 || *progress->Failure) return;
    try {
        (*progress->OnProgress)();
    } catch (...) {
        *progress->Failure = std::current_exception();
    }
}

// --- TJpegReader -----------------------------------------------------------

struct TJpegReader::TState {
    jpeg_decompress_struct Info{};
    TJpegErrorManager Error{};
    TJpegSource Source{};
    TJpegProgress Progress{};
    std::function<void()> OnProgress;
    std::exception_ptr ProgressFailure;
    std::unique_ptr<JOCTET[]> Buffer;
    bool Created = false;
    bool Started = false;
    int Fd = -1;

    [[noreturn]] void RaiseLibraryError() { throw EJpegError(Error.Message); }
    // Raises with libjpeg's own text for one of its message codes.
    [[noreturn]] void RaiseLibraryCode(int code) {
        Error.Pub.msg_code = code;
        (*Error.Pub.format_message)(reinterpret_cast<j_common_ptr>(&Info), Error.Message);
        RaiseLibraryError();
    }
    void CheckTruncated() {
        if (Source.AtEnd) throw EJpegError(MessageText(msgJpegTruncated));
    }
    void CheckProgressFailure() {
        if (ProgressFailure) std::rethrow_exception(std::exchange(ProgressFailure, nullptr));
    }
};

TJpegReader::TJpegReader(const std::string& fileName) : state_(std::make_unique<TState>()) {
    TState& s = *state_;
    s.Fd = TryOpenRegularFile(fileName, O_RDONLY);  // a FIFO or device is refused without blocking
    if (s.Fd < 0) throw EJpegError(Format(MessageText(msgJpegCannotOpenFmt), {fileName}));
    s.Buffer = std::make_unique<JOCTET[]>(kJpegBufferSize);
    InitErrorManager(s.Error);
    s.Info.err = &s.Error.Pub;
    if (!Guarded(s.Error, [&] { jpeg_create_decompress(&s.Info); })) s.RaiseLibraryError();
    s.Created = true;
    s.Source.Fd = s.Fd;
    s.Source.Buffer = s.Buffer.get();
    s.Source.Pub.init_source = InitSource;
    s.Source.Pub.fill_input_buffer = FillInputBuffer;
    s.Source.Pub.skip_input_data = SkipInputData;
    s.Source.Pub.resync_to_restart = jpeg_resync_to_restart;
    s.Source.Pub.term_source = TermSource;
    s.Info.src = &s.Source.Pub;
}

TJpegReader::~TJpegReader() {
    if (state_->Created) jpeg_destroy_decompress(&state_->Info);
    if (state_->Fd >= 0) ::close(state_->Fd);
}

void TJpegReader::Start() {
    ReadHeader();
    StartDecompress();
}

void TJpegReader::ReadHeader() {
    TState& s = *state_;
    int header = 0;
    if (!Guarded(s.Error, [&] { header = jpeg_read_header(&s.Info, FALSE); })) s.RaiseLibraryError();
    s.CheckTruncated();
    // Tables only, no image: libjpeg's own words for it.
    if (header != JPEG_HEADER_OK) s.RaiseLibraryCode(JERR_NO_IMAGE);
    // Grey, colour and CMYK are the images there are; libjpeg would hand
    // any other number of components over unconverted.
    const int components = s.Info.num_components;
    if (components != 1 && components != 3 && components != 4) s.RaiseLibraryCode(JERR_CONVERSION_NOTIMPL);
    // The output size and components, without allocating anything for the image yet.
    if (!Guarded(s.Error, [&] { jpeg_calc_output_dimensions(&s.Info); })) s.RaiseLibraryError();
}

void TJpegReader::SetProgress(std::function<void()> onProgress) {
    TState& s = *state_;
    s.OnProgress = std::move(onProgress);
    s.Progress.Pub.progress_monitor = ProgressMonitor;
    s.Progress.OnProgress = &s.OnProgress;
    s.Progress.Failure = &s.ProgressFailure;
}

bool TJpegReader::DeliverBgr() {
#ifdef JCS_EXTENSIONS
    TState& s = *state_;
    if (s.Started || s.Info.out_color_space != JCS_RGB) return false;
    s.Info.out_color_space = JCS_EXT_BGR;
    if (!Guarded(s.Error, [&] { jpeg_calc_output_dimensions(&s.Info); })) s.RaiseLibraryError();
    return true;
#else
    return false;
#endif
}

void TJpegReader::StartDecompress() {
    TState& s = *state_;
    // The monitor serves the one long call: a multi-scan image read whole.
    // (jpeg_read_scanlines would call it for every row.)
    const bool started = Guarded(s.Error, [&] {
        if (s.OnProgress && jpeg_has_multiple_scans(&s.Info)) s.Info.progress = &s.Progress.Pub;
        jpeg_start_decompress(&s.Info);
    });
    s.Info.progress = nullptr;
    if (!started) s.RaiseLibraryError();
    s.CheckProgressFailure();
    s.CheckTruncated();
    s.Started = true;
}

int TJpegReader::Width() const { return static_cast<int>(state_->Info.output_width); }
int TJpegReader::Height() const { return static_cast<int>(state_->Info.output_height); }
int TJpegReader::Components() const { return state_->Info.output_components; }
uint8_t TJpegReader::DensityUnit() const { return state_->Info.density_unit; }
uint16_t TJpegReader::XDensity() const { return state_->Info.X_density; }
uint16_t TJpegReader::YDensity() const { return state_->Info.Y_density; }
bool TJpegReader::Truncated() const { return state_->Source.AtEnd; }

void TJpegReader::ReadRow(uint8_t* row) {
    TState& s = *state_;
    JSAMPROW rows[1] = {row};
    JDIMENSION got = 0;
    if (!Guarded(s.Error, [&] { got = jpeg_read_scanlines(&s.Info, rows, 1); })) s.RaiseLibraryError();
    s.CheckTruncated();
    if (got != 1) throw EJpegError(MessageText(msgJpegTruncated));
}

void TJpegReader::Finish() {
    TState& s = *state_;
    if (!s.Started) return;
    if (!Guarded(s.Error, [&] { jpeg_finish_decompress(&s.Info); })) s.RaiseLibraryError();
    s.Started = false;
    s.CheckTruncated();
}

// --- TJpegWriter -----------------------------------------------------------

struct TJpegWriter::TState {
    jpeg_compress_struct Info{};
    TJpegErrorManager Error{};
    TJpegDestination Destination{};
    std::unique_ptr<JOCTET[]> Buffer;
    bool Created = false;
    int Fd = -1;
    std::string FileName;

    [[noreturn]] void RaiseLibraryError() { throw EJpegError(Error.Message); }
    [[noreturn]] void RaiseWriteError() {
        throw EJpegError(Format(MessageText(msgJpegWriteFailedFmt), {FileName}));
    }
};

TJpegWriter::TJpegWriter(const std::string& fileName) : state_(std::make_unique<TState>()) {
    TState& s = *state_;
    s.FileName = fileName;
    s.Fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (s.Fd < 0) s.RaiseWriteError();
    s.Buffer = std::make_unique<JOCTET[]>(kJpegBufferSize);
    InitErrorManager(s.Error);
    s.Info.err = &s.Error.Pub;
    if (!Guarded(s.Error, [&] { jpeg_create_compress(&s.Info); })) s.RaiseLibraryError();
    s.Created = true;
    s.Destination.Fd = s.Fd;
    s.Destination.Buffer = s.Buffer.get();
    s.Destination.Pub.init_destination = InitDestination;
    s.Destination.Pub.empty_output_buffer = EmptyOutputBuffer;
    s.Destination.Pub.term_destination = TermDestination;
    s.Info.dest = &s.Destination.Pub;
}

TJpegWriter::~TJpegWriter() {
    if (state_->Created) jpeg_destroy_compress(&state_->Info);
    if (state_->Fd >= 0) ::close(state_->Fd);
}

void TJpegWriter::Start(int width, int height, int components, int quality, float xDpi, float yDpi) {
    TState& s = *state_;
    bool grey = components == 1;
    s.Info.image_width = static_cast<JDIMENSION>(width < 0 ? 0 : width);
    s.Info.image_height = static_cast<JDIMENSION>(height < 0 ? 0 : height);
    s.Info.input_components = grey ? 1 : 3;
    s.Info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    bool ok = Guarded(s.Error, [&] {
        jpeg_set_defaults(&s.Info);
        jpeg_set_quality(&s.Info, quality, FALSE);
        jpeg_set_colorspace(&s.Info, grey ? JCS_GRAYSCALE : JCS_YCbCr);
        s.Info.write_JFIF_header = TRUE;
        s.Info.write_Adobe_marker = FALSE;
        s.Info.density_unit = 1;
        s.Info.X_density = DensityOf(xDpi);
        s.Info.Y_density = DensityOf(yDpi);
        jpeg_start_compress(&s.Info, TRUE);
    });
    if (!ok) s.RaiseLibraryError();
}

void TJpegWriter::WriteRow(const uint8_t* row) {
    TState& s = *state_;
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(row)};
    if (!Guarded(s.Error, [&] { jpeg_write_scanlines(&s.Info, rows, 1); })) s.RaiseLibraryError();
}

void TJpegWriter::Finish() {
    TState& s = *state_;
    if (!Guarded(s.Error, [&] { jpeg_finish_compress(&s.Info); })) s.RaiseLibraryError();
    size_t rest = kJpegBufferSize - s.Destination.Pub.free_in_buffer;
    if (!WriteAll(s.Fd, s.Buffer.get(), rest)) s.RaiseWriteError();
    int fd = s.Fd;
    s.Fd = -1;
    if (::close(fd) != 0) s.RaiseWriteError();
}
