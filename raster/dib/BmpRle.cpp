/*
 * Turns RLE8 and RLE4 pairs into rows of an uncompressed image through one decoder shared by both
 * entry points. A small cursor tracks the write position and silently drops pixels outside the
 * picture, so the loop itself only has to keep its reads inside the data.
 */
#include "raster/dib/BmpRle.h"

#include "raster/dib/DIBColor.h"
#include "raster/dib/DIBErrors.h"
#include "raster/dib/DIBMessages.h"
#include "raster/dib/DIBSharedImage.h"

#include <algorithm>

namespace {

// The decoder's position in the destination: x within the row, y the row
// from the bottom. Writes outside the picture are dropped.
class TRleTarget {
public:
    TRleTarget(TDIBSharedImage& dest, int32_t bitCount) : dest_(dest), bitCount_(bitCount) {}

    bool PastEnd() const { return y >= dest_.Height; }
    void Put(uint32_t value) {
        if (x < dest_.Width && y < dest_.Height) SetRawPixel(dest_.PBits + y * dest_.RowSize, static_cast<int32_t>(x), bitCount_, value);
        // x advances even for a dropped pixel, so later pixels keep their columns.
        ++x;
    }
    // Pixels of a run that still fall inside the row.
    int64_t RoomInRow(int64_t count) const { return std::clamp<int64_t>(dest_.Width - x, 0, count); }

    int64_t x = 0;
    int64_t y = 0;

private:
    TDIBSharedImage& dest_;
    int32_t bitCount_;
};

// i is the position within the run: 0, 1, 2 take the high, low, then high nibble again.
uint32_t NibbleOf(uint8_t byte, int64_t i) { return i % 2 == 0 ? byte >> 4 : byte & 15u; }

void Decode(const TDIBSharedImage& source, TDIBSharedImage& dest, int32_t bitCount) {
    if (dest.BitCount != bitCount || source.BitCount != bitCount || dest.Compressed || dest.Width != source.Width ||
        dest.Height != source.Height || !dest.PBits)
        RaiseDIBError<EInvalidGraphic>(msgDIBInvalid);

    const uint8_t* data = source.PBits;
    // A source without a block counts as no data, and the loop never runs.
    const int64_t size = source.PBits ? source.Size : 0;
    int64_t pos = 0;
    TRleTarget t(dest, bitCount);

    // A move or line end that passes the last row stops decoding here.
    while (pos + 2 <= size && !t.PastEnd()) {
        const uint8_t count = data[pos];
        const uint8_t value = data[pos + 1];
        pos += 2;
        if (count > 0) {  // encoded run
            const int64_t inRow = t.RoomInRow(count);
            for (int64_t i = 0; i < inRow; ++i) t.Put(bitCount == 8 ? value : NibbleOf(value, i));
            // Pixels past the row end are skipped unwritten, but x still moves by the whole count.
            t.x += count - inRow;
        } else if (value == 0) {  // end of line
            t.x = 0;
            ++t.y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (pos + 2 > size) break;
            t.x += data[pos];
            t.y += data[pos + 1];
            pos += 2;
        } else {  // absolute run of `value` pixels, padded to an even length
            // An RLE4 run of 5 pixels takes (5 + 1) / 2 = 3 bytes; pos, even before them, becomes
            // odd and is padded by one.
            const int64_t bytes = bitCount == 8 ? value : (value + 1) / 2;
            // Data cut short yields only the pixels its remaining bytes hold, so nothing is read
            // past the end.
            const int64_t available = std::min(bytes, size - pos);
            const int64_t pixels = std::min<int64_t>(value, bitCount == 8 ? available : 2 * available);
            const int64_t inRow = t.RoomInRow(pixels);
            for (int64_t i = 0; i < inRow; ++i)
                t.Put(bitCount == 8 ? data[pos + i] : NibbleOf(data[pos + i / 2], i));
            t.x += value - inRow;
            pos += bytes;
            // Adding the low bit rounds pos up to an even offset.
            pos += pos & 1;
        }
    }
}

}  // namespace

void DecodeRLE8(const TDIBSharedImage& source, TDIBSharedImage& dest) { Decode(source, dest, 8); }
void DecodeRLE4(const TDIBSharedImage& source, TDIBSharedImage& dest) { Decode(source, dest, 4); }
