#include "Service/VectorMap/DmfWriterOutput.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <zlib.h>

namespace {

// Deflate hands its output over in blocks of this size.
constexpr size_t kOutputBlock = 65536;
constexpr int kWindowBits = 15;  // a zlib stream, not raw deflate or gzip
constexpr int kMemLevel = 8;

[[noreturn]] void ZlibFailure(const z_stream& z, int code) {
    throw std::runtime_error(std::string("zlib: ") + (z.msg ? z.msg : zError(code)));
}

}  // namespace

struct TDmfOutput::TDeflate {
    z_stream z{};
    bool open = false;
    ~TDeflate() {
        if (open) deflateEnd(&z);
    }
};

TDmfOutput::TDmfOutput(TMapFile& file, int level) : file_(file) {
    if (level == 0) return;
    deflate_ = std::make_unique<TDeflate>();
    const int rc = deflateInit2(&deflate_->z, level, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) ZlibFailure(deflate_->z, rc);
    deflate_->open = true;
    out_.resize(kOutputBlock);
}

TDmfOutput::~TDmfOutput() = default;

void TDmfOutput::Write(const void* data, size_t size) {
    if (!deflate_) {
        file_.Write(data, size);
        return;
    }
    z_stream& z = deflate_->z;
    const auto* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        // avail_in is 32-bit: feed very large blocks in pieces.
        const size_t piece = std::min<size_t>(size, std::numeric_limits<uInt>::max());
        z.next_in = const_cast<Bytef*>(p);
        z.avail_in = static_cast<uInt>(piece);
        Deflate(Z_NO_FLUSH);
        p += piece;
        size -= piece;
    }
}

void TDmfOutput::Finish() {
    if (!deflate_) return;
    deflate_->z.next_in = nullptr;
    deflate_->z.avail_in = 0;
    Deflate(Z_FINISH);
    deflate_->open = false;
    const int rc = deflateEnd(&deflate_->z);
    if (rc != Z_OK) ZlibFailure(deflate_->z, rc);
}

// Runs deflate until it has taken all input (and, with Z_FINISH, has ended
// the stream), writing each filled output block to the file.
void TDmfOutput::Deflate(int flush) {
    z_stream& z = deflate_->z;
    for (;;) {
        z.next_out = out_.data();
        z.avail_out = static_cast<uInt>(out_.size());
        const int rc = deflate(&z, flush);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) ZlibFailure(z, rc);
        const size_t produced = out_.size() - z.avail_out;
        if (produced > 0) file_.Write(out_.data(), produced);
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
        if (rc == Z_BUF_ERROR && produced == 0) ZlibFailure(z, rc);
    }
}
