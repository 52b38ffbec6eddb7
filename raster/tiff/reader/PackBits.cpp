/*
 * Decodes PackBits data from a source buffer into a bounded destination.
 */
#include "raster/tiff/reader/PackBits.h"

#include "core/MessageTable.h"
#include "raster/RasterIoMessages.h"
#include "raster/tiff/reader/TiffReader.h"

#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void RaiseTruncated() { throw EGraphicFormat(MessageText(msgTiffCorrupted)); }

}  // namespace

// Reads control bytes until the source is used up. For example, 0xFD 0x41 gives four 0x41 bytes,
// since 0xFD is -3 and 1 - (-3) = 4.
int64_t PackBitsDecode(const uint8_t* source, uint8_t* dest, int64_t sourceSize, int64_t destSize) {
    int64_t in = 0;
    int64_t out = 0;
    while (in < sourceSize) {
        const int n = static_cast<int8_t>(source[in++]);
        if (n == -128) continue;
        if (n >= 0) {
            const int64_t count = n + 1;
            if (count > sourceSize - in) RaiseTruncated();
            // Literals past destSize are still skipped in the source but not written, so decoding
            // carries on to the end of the source.
            const int64_t kept = std::min(count, destSize - out);
            std::memcpy(dest + out, source + in, static_cast<size_t>(kept));
            in += count;
            out += kept;
        } else {
            if (in >= sourceSize) RaiseTruncated();
            const int64_t kept = std::min<int64_t>(1 - n, destSize - out);
            std::memset(dest + out, source[in++], static_cast<size_t>(kept));
            out += kept;
        }
    }
    return out;
}
