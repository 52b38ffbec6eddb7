#pragma once
// The rows of a stripped TIFF decoded from the stored bytes as they are read,
// a piece at a time, for strips too large to hold: libtiff reads a strip's
// stored bytes whole before it decodes any of it, which for an image of one
// LZW strip means the whole compressed image in memory.
//
// Codecs: none, LZW (the TIFF flavour: codes of 9 to 12 bits, high bit first,
// widths switching one code early), Deflate (both tag values) and PackBits;
// the horizontal predictor at 8 and 16 bits; samples of 1 to 16 bits in the
// file's byte order, given in the machine's (as libtiff gives them). Planes
// of a separate layout are read side by side, each from its own strips.
// Anything else (old-style LZW, bit-reversed fill order, other predictors)
// is left to libtiff: TTiffStripStream::Supports says which.
//
// Memory: a read buffer of 256 KB and the codec's state per plane.
#include <cstdint>
#include <memory>
#include <tiffio.h>
#include <vector>

class TTiffStripStream {
public:
    // Whether the handle's current directory (stripped) can be read so.
    static bool Supports(TIFF* tif);

    explicit TTiffStripStream(TIFF* tif);
    ~TTiffStripStream();
    TTiffStripStream(const TTiffStripStream&) = delete;
    TTiffStripStream& operator=(const TTiffStripStream&) = delete;

    // Planes side by side (1 for interleaved samples) and the bytes of one
    // row of one plane.
    int Planes() const;
    size_t RowBytes() const;
    // Decodes the next row of every plane into Rows[plane]. False when the
    // stored data ends early or is damaged.
    bool ReadRow(uint8_t* const* rows);

private:
    class TPlane;
    std::vector<std::unique_ptr<TPlane>> planes_;
};
