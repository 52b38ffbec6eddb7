#include "raster/tiff/reader/TiffLzw.h"

#include "core/Exception.h"
#include "core/MessageTable.h"
#include "raster/tiff/reader/TiffReaderMessages.h"

#include <array>

namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kTableSize = 4096;
constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 12;

[[noreturn]] void RaiseInvalidCode() { throw Exception(MessageText(msgTiffLzwInvalidCode)); }

// Codes most significant bit first, through a 32-bit buffer.
class TCodeReader {
public:
    TCodeReader(const uint8_t* source, int64_t size) : source_(source), size_(size) {}

    // False when the input holds no whole code of `width` bits any more.
    bool Next(int width, int& code) {
        while (bitCount_ < width) {
            if (position_ >= size_) return false;
            buffer_ = (buffer_ << 8) | source_[position_++];
            bitCount_ += 8;
        }
        bitCount_ -= width;
        code = static_cast<int>((buffer_ >> bitCount_) & ((1u << width) - 1));
        return true;
    }

private:
    const uint8_t* source_;
    int64_t size_;
    int64_t position_ = 0;
    uint32_t buffer_ = 0;
    int bitCount_ = 0;
};

// The string table: each entry is a shorter entry (its prefix) plus one byte.
class TStringTable {
public:
    TStringTable() {
        for (int i = 0; i < 256; ++i) suffix_[i] = static_cast<uint8_t>(i);
    }
    void Clear() { nextFree_ = kFirstFreeCode; }
    int NextFree() const { return nextFree_; }
    void Add(int prefix, uint8_t suffix) {
        if (nextFree_ >= kTableSize) return;
        prefix_[nextFree_] = static_cast<uint16_t>(prefix);
        suffix_[nextFree_] = suffix;
        ++nextFree_;
    }
    uint8_t FirstByte(int code) const {
        while (code >= 256) code = prefix_[code];
        return suffix_[code];
    }
    // Writes the string of `code` at dest[written..], no further than
    // destSize; returns the new output length. The prefix chain yields the
    // string backwards, so it is unwound onto a stack first.
    int64_t Emit(int code, uint8_t* dest, int64_t written, int64_t destSize) {
        int depth = 0;
        while (code >= 256) {
            stack_[depth++] = suffix_[code];
            code = prefix_[code];
        }
        stack_[depth++] = suffix_[code];
        while (depth > 0 && written < destSize) dest[written++] = stack_[--depth];
        return written;
    }

private:
    // A prefix is always a smaller code, so a chain has fewer than 4096 links.
    std::array<uint16_t, kTableSize> prefix_{};
    std::array<uint8_t, kTableSize> suffix_{};
    std::array<uint8_t, kTableSize> stack_{};
    int nextFree_ = kFirstFreeCode;
};

int WidthFor(int nextFree) {
    int width = kMinWidth;
    while (width < kMaxWidth && nextFree >= (1 << width) - 1) ++width;
    return width;
}

}  // namespace

int64_t TiffLzwDecode(const uint8_t* source, uint8_t* dest, int64_t sourceSize, int64_t destSize) {
    TCodeReader reader(source, sourceSize);
    TStringTable table;
    int64_t written = 0;
    int previous = -1;  // none: the start, or just after a Clear
    int code = 0;
    while (written < destSize && reader.Next(WidthFor(table.NextFree()), code)) {
        if (code == kEndCode) break;
        if (code == kClearCode) {
            table.Clear();
            previous = -1;
            continue;
        }
        if (previous < 0) {
            // Nothing precedes it, so only a single byte can stand here.
            if (code >= 256) RaiseInvalidCode();
            written = table.Emit(code, dest, written, destSize);
            previous = code;
            continue;
        }
        if (code > table.NextFree()) RaiseInvalidCode();
        // A code not yet in the table (KwKwK) starts with the previous string's first byte.
        const uint8_t first = table.FirstByte(code == table.NextFree() ? previous : code);
        table.Add(previous, first);
        written = table.Emit(code, dest, written, destSize);
        previous = code;
    }
    return written;
}
