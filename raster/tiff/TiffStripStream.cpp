/*
 * Decodes the rows of a stripped TIFF straight from the stored bytes, so that no strip is ever
 * held whole. Each TPlane owns a TStoredBytes reader and a TCodec chosen from the compression tag.
 * The reader pulls a strip's bytes in chunks through the handle's read and seek procedures, and
 * the codec turns them into a byte stream. A plane's ReadRow starts the next strip when the
 * current one's rows are used up, takes exactly one scanline of decoded bytes, then swaps 16-bit
 * samples and undoes the horizontal predictor as needed. The stream reads one row of every plane
 * per call, in plane order. Supports turns away layouts these codecs do not handle, including LZW
 * strips that open the way old-style LZW does.
 */
#include "raster/tiff/TiffStripStream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {

// This is the size of TStoredBytes' read buffer, and also the most the Deflate codec asks of it at
// once.
constexpr size_t kChunkBytes = size_t{256} << 10;

// The stored bytes of one strip at a time, read in chunks through the
// handle's own client procedures (so that the binding's checks apply).
class TStoredBytes {
public:
    // The read and seek procedures and the client data are fetched once here and used for every
    // strip of the plane.
    explicit TStoredBytes(TIFF* tif)
        : read_(TIFFGetReadProc(tif)),
          seek_(TIFFGetSeekProc(tif)),
          client_(TIFFClientdata(tif)),
          buffer_(kChunkBytes) {}

    // Offset and Count are a strip's offset and byte count. Emptying the buffer makes the next
    // Take or Byte read from Offset, not from bytes left over from the previous strip.
    void Start(uint64_t offset, uint64_t count) {
        next_ = offset;
        left_ = count;
        pos_ = end_ = 0;
    }
    // Up to Count bytes at Data (valid until the next call); 0 at the end.
    size_t Take(const uint8_t*& data, size_t count) {
        // An empty buffer is refilled first. Take returns at most what is buffered, so a request
        // larger than the rest of a chunk comes back short and callers loop.
        if (pos_ == end_ && !Fill()) return 0;
        const size_t n = std::min(count, end_ - pos_);
        data = buffer_.data() + pos_;
        pos_ += n;
        return n;
    }
    // The next byte, -1 at the end.
    int Byte() {
        if (pos_ == end_ && !Fill()) return -1;
        return buffer_[pos_++];
    }

private:
    // Reads min(left, 256 KB) bytes at next_. A seek that lands elsewhere, or a read of 0 or fewer
    // bytes, zeroes left_. The strip then reads as one that ends early, and the codecs report that
    // as a short decode.
    bool Fill() {
        if (left_ == 0) return false;
        const auto want = static_cast<tmsize_t>(std::min<uint64_t>(left_, buffer_.size()));
        tmsize_t got = 0;
        if (seek_(client_, next_, SEEK_SET) == next_) got = read_(client_, buffer_.data(), want);
        if (got <= 0) {
            left_ = 0;
            return false;
        }
        // After a short read, next_ and left_ move on only by what arrived, so the next Fill asks
        // for the rest.
        next_ += static_cast<uint64_t>(got);
        left_ -= static_cast<uint64_t>(got);
        pos_ = 0;
        end_ = static_cast<size_t>(got);
        return true;
    }

    TIFFReadWriteProc read_;
    TIFFSeekProc seek_;
    thandle_t client_;
    std::vector<uint8_t> buffer_;
    uint64_t next_ = 0, left_ = 0;
    size_t pos_ = 0, end_ = 0;
};

// A codec decoding the stored bytes of one strip into a stream of bytes that
// is taken a piece at a time.
class TCodec {
public:
    // The codec reads through a plane's TStoredBytes, which must outlive it. TPlane declares in_
    // before codec_, so in_ is built first and destroyed last.
    explicit TCodec(TStoredBytes& in) : in_(in) {}
    virtual ~TCodec() = default;
    // A new strip begins.
    virtual void Start() = 0;
    // Up to Count decoded bytes into Out; fewer when the data ends or is
    // damaged.
    virtual size_t Decode(uint8_t* out, size_t count) = 0;

protected:
    TStoredBytes& in_;
};

class TCopyCodec : public TCodec {
public:
    using TCodec::TCodec;
    void Start() override {}
    // Copies stored bytes unchanged, looping because Take returns at most one buffered chunk. It
    // returns fewer than Count only when the strip's bytes run out.
    size_t Decode(uint8_t* out, size_t count) override {
        size_t n = 0;
        const uint8_t* data = nullptr;
        while (n < count) {
            const size_t got = in_.Take(data, count - n);
            if (got == 0) break;
            std::memcpy(out + n, data, got);
            n += got;
        }
        return n;
    }
};

// PackBits: a count byte c, then c + 1 literal bytes (c >= 0) or one byte
// repeated 1 - c times (c < 0); -128 is nothing.
class TPackBitsCodec : public TCodec {
public:
    using TCodec::TCodec;
    // A run or literal left over from the previous strip is dropped.
    void Start() override { literal_ = run_ = 0; }
    // Run and literal state survive between calls, so a row may end in the middle of a run. With
    // Count 3 and a run of 5 pending, three bytes are written and run_ keeps 2 for the next row.
    size_t Decode(uint8_t* out, size_t count) override {
        size_t n = 0;
        while (n < count) {
            if (run_ > 0) {
                const size_t k = std::min(run_, count - n);
                std::memset(out + n, value_, k);
                n += k;
                run_ -= k;
            } else if (literal_ > 0) {
                const uint8_t* data = nullptr;
                const size_t k = in_.Take(data, std::min(literal_, count - n));
                if (k == 0) break;
                std::memcpy(out + n, data, k);
                n += k;
                literal_ -= k;
            } else if (!ReadCount()) {
                break;
            }
        }
        return n;
    }

private:
    bool ReadCount() {
        const int b = in_.Byte();
        if (b < 0) return false;
        // The byte is read as signed. For example, 0xFE is -2, which gives three copies of the
        // next byte, and 0x7F is 127, which gives 128 literal bytes.
        const int c = static_cast<int8_t>(b);
        if (c >= 0) {
            literal_ = static_cast<size_t>(c) + 1;
        } else if (c != -128) {
            const int v = in_.Byte();
            if (v < 0) return false;
            value_ = static_cast<uint8_t>(v);
            run_ = static_cast<size_t>(1 - c);
        }
        return true;
    }

    size_t literal_ = 0, run_ = 0;
    uint8_t value_ = 0;
};

class TDeflateCodec : public TCodec {
public:
    using TCodec::TCodec;
    // inflateEnd is called only when inflateInit succeeded on some strip.
    ~TDeflateCodec() override {
        if (started_) inflateEnd(&z_);
    }
    void Start() override {
        z_.next_in = nullptr;
        z_.avail_in = 0;
        ended_ = false;
        // The z_stream is set up on the first strip and reset for later ones. A failure leaves
        // failed_ set, so Decode returns 0 for that strip.
        failed_ = started_ ? inflateReset(&z_) != Z_OK : inflateInit(&z_) != Z_OK;
        started_ = started_ || !failed_;
    }
    size_t Decode(uint8_t* out, size_t count) override {
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(count);
        // Decoding stops at the end of the zlib stream, on an error, or when the strip's stored
        // bytes run out. The count returned is the part of Out that inflate filled.
        while (z_.avail_out > 0 && !ended_ && !failed_) {
            if (z_.avail_in == 0) {
                const uint8_t* data = nullptr;
                // The pointer stays valid while avail_in is nonzero, because Take, which may
                // refill the buffer, is only called again once inflate has used all of it.
                const size_t got = in_.Take(data, kChunkBytes);
                if (got == 0) break;
                z_.next_in = const_cast<Bytef*>(data);
                z_.avail_in = static_cast<uInt>(got);
            }
            const int r = inflate(&z_, Z_NO_FLUSH);
            ended_ = r == Z_STREAM_END;
            failed_ = r != Z_OK && r != Z_STREAM_END;
        }
        return count - z_.avail_out;
    }

private:
    z_stream z_{};
    bool started_ = false, ended_ = false, failed_ = false;
};

// TIFF's LZW: codes of 9 to 12 bits, high bit first; 256 clears the table,
// 257 ends the data; the width grows when the next free code reaches
// 2^width - 1 (one code early).
class TLzwCodec : public TCodec {
public:
    using TCodec::TCodec;
    // Each strip starts with an empty bit buffer, a fresh table and nothing pending.
    void Start() override {
        bits_ = 0;
        bitCount_ = 0;
        Clear();
        pendingPos_ = pendingEnd_ = 0;
        ended_ = false;
    }
    size_t Decode(uint8_t* out, size_t count) override {
        size_t n = 0;
        while (n < count) {
            // A string longer than the room left in Out stays in pending_ and is finished on the
            // next call, so a row may end inside a string.
            if (pendingPos_ < pendingEnd_) {
                const size_t k = std::min(count - n, pendingEnd_ - pendingPos_);
                std::memcpy(out + n, pending_.data() + pendingPos_, k);
                pendingPos_ += k;
                n += k;
            } else if (ended_ || !NextString()) {
                break;
            }
        }
        return n;
    }

private:
    static constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kTableSize = 4096;

    void Clear() {
        width_ = 9;
        free_ = kFirstFree;
        previous_ = -1;
    }

    // Appends whole bytes to bits_ until Width bits are waiting, then returns the oldest Width of
    // them. With width 9 and bytes 0x80 0x40, bits_ is 0x8040, bitCount_ becomes 7 and the code is
    // 0x8040 >> 7 = 256, a clear. At most 19 bits are ever waiting, so bits shifted off the top of
    // bits_ are already used.
    int NextCode() {
        while (bitCount_ < width_) {
            const int b = in_.Byte();
            if (b < 0) return -1;
            bits_ = (bits_ << 8) | static_cast<uint32_t>(b);
            bitCount_ += 8;
        }
        bitCount_ -= width_;
        return static_cast<int>((bits_ >> bitCount_) & ((1u << width_) - 1));
    }

    // Decodes the next code's string into pending_. False at the end of the
    // data or on a damaged code.
    bool NextString() {
        // Clear codes may repeat. After one, the table is back to 258 entries at width 9.
        int code = NextCode();
        while (code == kClear) {
            Clear();
            code = NextCode();
        }
        if (code < 0 || code == kEnd) {
            ended_ = true;
            return false;
        }
        // The first code after a clear adds no entry and must be one of the 256 single bytes.
        if (previous_ < 0) {
            if (code > 255) return Fail();
        } else {
            // A code equal to free_ is the one about to be defined by this very step. A code above
            // free_, or any code once the table is full, means damaged data.
            if (code > free_ || free_ >= kTableSize) return Fail();
            // The new entry: the previous string and the first byte of this
            // one (of the previous one, for the code being defined now).
            prefix_[free_] = static_cast<int16_t>(previous_);
            // When the code is the one being defined, its first byte is the previous string's
            // first byte. For example, previous "ab" followed by code free_ defines and outputs
            // "aba".
            suffix_[free_] = code < free_ ? first_[static_cast<size_t>(code)] : first_[static_cast<size_t>(previous_)];
            first_[free_] = first_[static_cast<size_t>(previous_)];
            length_[free_] = static_cast<uint16_t>(length_[static_cast<size_t>(previous_)] + 1);
            // Width grows one code early: once free_ reaches 511, the next code is read with 10
            // bits. At 12 bits the width stays, and when free_ reaches 4096 the next code other
            // than a clear fails.
            if (++free_ >= (1 << width_) - 1 && width_ < 12) ++width_;
        }
        previous_ = code;
        const size_t length = length_[static_cast<size_t>(code)];
        size_t at = length;
        // Walks the prefix chain from the code back to its single first byte, filling pending_
        // from the end. Because length_ fixes where the string starts, the bytes come out in order
        // without reversing.
        for (int c = code; at > 0; c = prefix_[static_cast<size_t>(c)]) {
            pending_[--at] = c < 256 ? static_cast<uint8_t>(c) : suffix_[static_cast<size_t>(c)];
            if (c < 256) break;
        }
        // If the chain reaches a single byte with places still left in pending_, the table is
        // inconsistent.
        if (at != 0) return Fail();
        pendingPos_ = 0;
        pendingEnd_ = length;
        return true;
    }

    bool Fail() {
        ended_ = true;
        return false;
    }

    uint32_t bits_ = 0;
    int bitCount_ = 0;
    int width_ = 9;
    int free_ = kFirstFree;
    int previous_ = -1;
    bool ended_ = false;
    std::array<int16_t, kTableSize> prefix_{};
    std::array<uint8_t, kTableSize> suffix_{};
    // first_ and length_ start with the 256 single-byte strings: each byte is its own first byte
    // and has length 1.
    std::array<uint8_t, kTableSize> first_ = [] {
        std::array<uint8_t, kTableSize> f{};
        for (int i = 0; i < 256; ++i) f[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        return f;
    }();
    std::array<uint16_t, kTableSize> length_ = [] {
        std::array<uint16_t, kTableSize> l{};
        for (int i = 0; i < 256; ++i) l[static_cast<size_t>(i)] = 1;
        return l;
    }();
    std::array<uint8_t, kTableSize> pending_{};
    size_t pendingPos_ = 0, pendingEnd_ = 0;
};

// Null for any other compression. Supports admits only these five values.
std::unique_ptr<TCodec> MakeCodec(uint16_t compression, TStoredBytes& in) {
    switch (compression) {
        case COMPRESSION_NONE: return std::make_unique<TCopyCodec>(in);
        case COMPRESSION_PACKBITS: return std::make_unique<TPackBitsCodec>(in);
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ADOBE_DEFLATE: return std::make_unique<TDeflateCodec>(in);
        case COMPRESSION_LZW: return std::make_unique<TLzwCodec>(in);
        default: return nullptr;
    }
}

// The tag's value, or Fallback when the directory lacks the tag.
uint16_t Field16(TIFF* tif, uint32_t tag, uint16_t fallback) {
    uint16_t v = fallback;
    return TIFFGetField(tif, tag, &v) ? v : fallback;
}

// An LZW strip written by old encoders (low bit first): left to libtiff.
bool OldStyleLzw(TIFF* tif, TStoredBytes& in, uint32_t strip) {
    // Old-style LZW packs codes low bit first, so its opening clear code (256) leaves the first
    // byte 0 and sets the low bit of the second. A TIFF LZW strip that opens with a clear code
    // begins with 0x80 instead.
    in.Start(TIFFGetStrileOffset(tif, strip), 2);
    const int b0 = in.Byte(), b1 = in.Byte();
    return b0 == 0 && b1 >= 0 && (b1 & 1);
}

}  // namespace

// One plane: its strips one after the other, each decoded as it is read.
class TTiffStripStream::TPlane {
public:
    // A missing compression tag falls back to 1, COMPRESSION_NONE, the uncompressed copy.
    TPlane(TIFF* tif, uint16_t plane)
        : tif_(tif), plane_(plane), in_(tif), codec_(MakeCodec(Field16(tif, TIFFTAG_COMPRESSION, 1), in_)) {
        uint32_t height = 0, rowsPerStrip = 0;
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        height_ = height;
        // Rows per strip is kept within 1..height. libtiff's default of 2^32 - 1 becomes Height,
        // which means a single strip.
        rowsPerStrip_ = std::clamp<uint32_t>(rowsPerStrip, 1, std::max<uint32_t>(height, 1));
        rowBytes_ = static_cast<size_t>(TIFFScanlineSize64(tif));
        bits_ = Field16(tif, TIFFTAG_BITSPERSAMPLE, 1);
        predictor_ = Field16(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
        // stride_ is the predictor's distance in bytes at 8 bits and in words at 16 bits: samples
        // per pixel for interleaved samples, 1 for separate planes.
        stride_ = Field16(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_CONTIG
                      ? Field16(tif, TIFFTAG_SAMPLESPERPIXEL, 1)
                      : 1;
        // 16-bit samples in the other byte order are swapped into the machine's before the
        // predictor adds them.
        swab_ = TIFFIsByteSwapped(tif) && bits_ == 16;
    }

    size_t RowBytes() const { return rowBytes_; }

    // A short decode returns false without counting the row.
    bool ReadRow(uint8_t* row) {
        if (rowsLeft_ == 0 && !StartStrip()) return false;
        if (codec_->Decode(row, rowBytes_) != rowBytes_) return false;
        --rowsLeft_;
        ++row_;
        if (swab_) TIFFSwabArrayOfShort(reinterpret_cast<uint16_t*>(row), static_cast<tmsize_t>(rowBytes_ / 2));
        if (predictor_ == PREDICTOR_HORIZONTAL) UndoPredictor(row);
        return true;
    }

private:
    bool StartStrip() {
        // Past the last row there is no strip left, so ReadRow returns false.
        if (row_ >= height_) return false;
        const uint32_t strip = TIFFComputeStrip(tif_, row_, plane_);
        in_.Start(TIFFGetStrileOffset(tif_, strip), TIFFGetStrileByteCount(tif_, strip));
        codec_->Start();
        // The last strip may hold fewer rows. With a height of 100 and 30 rows per strip, the
        // fourth strip has 10.
        rowsLeft_ = std::min(rowsPerStrip_, height_ - row_);
        return true;
    }

    // Each sample was stored as its difference to the same sample of the
    // pixel to its left.
    void UndoPredictor(uint8_t* row) const {
        if (bits_ == 8) {
            // Each byte adds the one Stride bytes earlier, going left to right, so every sum uses
            // a neighbour that is already restored. For R, G, B stored as 10 20 30 5 5 5, the
            // second pixel becomes 15 25 35.
            for (size_t i = stride_; i < rowBytes_; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - stride_]);
            return;
        }
        // Words are copied in and out with memcpy, so the row needs no alignment. Each sum wraps
        // modulo 65536.
        const size_t words = rowBytes_ / 2;
        for (size_t i = stride_; i < words; ++i) {
            uint16_t left = 0, here = 0;
            std::memcpy(&left, row + 2 * (i - stride_), 2);
            std::memcpy(&here, row + 2 * i, 2);
            here = static_cast<uint16_t>(here + left);
            std::memcpy(row + 2 * i, &here, 2);
        }
    }

    TIFF* tif_;
    uint16_t plane_;
    TStoredBytes in_;
    std::unique_ptr<TCodec> codec_;
    uint32_t height_ = 0, rowsPerStrip_ = 1, row_ = 0, rowsLeft_ = 0;
    size_t rowBytes_ = 0, stride_ = 1;
    uint16_t bits_ = 8, predictor_ = PREDICTOR_NONE;
    bool swab_ = false;
};

// Accepts stripped images only, with one of the codecs here, 1 to 16 bits per sample, and the
// predictor only at 8 or 16 bits. Fill order must be high bit first, because the codecs take the
// bytes as they are.
bool TTiffStripStream::Supports(TIFF* tif) {
    if (TIFFIsTiled(tif)) return false;
    const uint16_t compression = Field16(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const uint16_t bits = Field16(tif, TIFFTAG_BITSPERSAMPLE, 1);
    const uint16_t predictor = Field16(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    if (compression != COMPRESSION_NONE && compression != COMPRESSION_LZW && compression != COMPRESSION_DEFLATE &&
        compression != COMPRESSION_ADOBE_DEFLATE && compression != COMPRESSION_PACKBITS)
        return false;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) return false;
    if (predictor != PREDICTOR_NONE && !(predictor == PREDICTOR_HORIZONTAL && (bits == 8 || bits == 16))) return false;
    if (fillOrder != FILLORDER_MSB2LSB) return false;
    if (compression == COMPRESSION_LZW) {
        // Every LZW strip is checked by reading its first two bytes, so a single old-style strip
        // sends the whole image to libtiff.
        TStoredBytes in(tif);
        for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            if (OldStyleLzw(tif, in, s)) return false;
    }
    return true;
}

// Separate planar configuration gives one plane per sample; otherwise there is a single plane.
// Each plane gets its own reader, codec and row position.
TTiffStripStream::TTiffStripStream(TIFF* tif) {
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    for (uint16_t p = 0; p < planes; ++p) planes_.push_back(std::make_unique<TPlane>(tif, p));
}

TTiffStripStream::~TTiffStripStream() = default;

int TTiffStripStream::Planes() const { return static_cast<int>(planes_.size()); }

// All planes are built from the same directory, so the first plane's row size stands for all of
// them. It is 0 when there are no planes.
size_t TTiffStripStream::RowBytes() const { return planes_.empty() ? 0 : planes_.front()->RowBytes(); }

// Planes are read in order. A failure returns false at once, after the earlier planes have already
// moved on a row.
bool TTiffStripStream::ReadRow(uint8_t* const* rows) {
    for (size_t p = 0; p < planes_.size(); ++p)
        if (!planes_[p]->ReadRow(rows[p])) return false;
    return true;
}
