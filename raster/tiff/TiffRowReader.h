#pragma once
// A TIFF image read row band by row band with bounded memory, whatever its
// layout, in the RGBA form of libtiff's conversion (TIFFRGBAImage): 32-bit
// words with red in the low byte and alpha in the high byte, the picture's
// top row first (the Orientation tag applied as libtiff applies it).
//
// How the rows are decoded:
//  - bands of whole strips or tile rows through TIFFRGBAImageGet, one strip
//    or tile decoded at a time;
//  - a stripped image whose strips decode to more than a band (one strip of
//    the whole image, say) and is not YCbCr: row by row, libtiff's
//    conversion routine turning each band of rows into RGBA. The rows come
//    from our own decoders as the stored bytes are read
//    (raster/tiff/TiffStripStream.h) for the codecs they know; else, for
//    interleaved samples, from TIFFReadScanline, and libtiff then holds one
//    strip's stored (compressed) bytes; separate planes of other codecs are
//    read a strip of each plane at a time.
// A band holds at most kTiffBandBytes of RGBA words (one row at least).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tiffio.h>
#include <vector>

inline constexpr int64_t kTiffBandBytes = int64_t{16} << 20;

// Count rows of the picture from row Top on, Width words each, top first.
using TTiffRowsSink = std::function<void(int32_t top, int32_t count, const uint32_t* rows)>;

class TTiffRowReader {
public:
    // Starts libtiff's conversion on the handle's current directory. Raises
    // "Ошибка чтения файла: %s" (FileName) when libtiff cannot convert the
    // image.
    TTiffRowReader(TIFF* tif, std::string fileName);
    ~TTiffRowReader();
    TTiffRowReader(const TTiffRowReader&) = delete;
    TTiffRowReader& operator=(const TTiffRowReader&) = delete;

    // One grey channel (min-is-black or min-is-white): red, green and blue
    // of every pixel are equal.
    bool Grey() const;

    // Hands every row to Sink, band by band, top band first for an upright
    // picture. Raises "TIF file corrupted" for an impossible read and "Ошибка
    // чтения файла: %s" when decoding fails.
    void ReadAll(const TTiffRowsSink& sink);

private:
    void ReadBands(const TTiffRowsSink& sink);
    void ReadScanlines(const TTiffRowsSink& sink);
    void ReadStreamed(const TTiffRowsSink& sink);
    // Count rows of samples (one buffer per plane) from file row Row on,
    // turned into RGBA by libtiff's conversion routine, flipped upright and
    // handed to Sink.
    void PutRows(int64_t row, int32_t count, uint8_t* const* planes, std::vector<uint32_t>& band,
                 const TTiffRowsSink& sink);
    void RaiseUnlessRead(bool ok) const;

    struct TImage;
    TIFF* tif_;
    std::string fileName_;
    std::unique_ptr<TImage> image_;
};
