#pragma once
// libjpeg glue: a file reader and a file writer that go through the
// program's own source and destination managers (512 KB buffers) and a
// silent error manager.
//
// libjpeg is C: its fatal errors must not return into the library, and no
// C++ exception may pass through it. The error manager records libjpeg's
// message and longjmps back into the one small function that made the
// libjpeg call; that function holds nothing that needs destroying, and the
// C++ side then raises EJpegError with the recorded text. Warnings and
// trace messages are dropped.
//
// At the end of the file the source hands libjpeg a fake end-of-image
// marker, so a truncated file always ends; the reader remembers it
// (Truncated) and stops there.
#include "core/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class EJpegError : public Exception {
public:
    using Exception::Exception;
};

// The buffer size of the source and destination managers (512 KB).
inline constexpr int kJpegBufferSize = 524288;

// Dots per inch from a JFIF density: unit 1 counts dots per inch, unit 2
// dots per centimetre (converted with the program's inch of 25.39457 mm);
// unit 0 only gives the aspect ratio and any other unit is unknown, so both
// give 0 (no resolution known).
void JpegDensityToDpi(uint8_t unit, uint16_t xDensity, uint16_t yDensity, float& xDpi, float& yDpi);

// Reads a JPEG file line by line, top row first.
class TJpegReader {
public:
    // Opens the file (raises EJpegError when it cannot be opened).
    explicit TJpegReader(const std::string& fileName);
    ~TJpegReader();
    TJpegReader(const TJpegReader&) = delete;
    TJpegReader& operator=(const TJpegReader&) = delete;

    // Reads the header: Width, Height, Components and the density are known
    // afterwards, and nothing is allocated for the image yet. A datastream
    // of tables only, a broken header, or an image of other than 1, 3 or 4
    // components raises EJpegError.
    void ReadHeader();
    // Called now and then while StartDecompress reads a progressive
    // (multi-scan) image, every scan of the whole image before the first
    // row. What it raises is raised again once libjpeg has returned.
    void SetProgress(std::function<void()> onProgress);
    // Asks for colour rows as B, G, R, the byte order of the program's
    // bitmaps, instead of R, G, B (libjpeg-turbo's extended colour spaces:
    // the same conversion, the same bytes, in the other order). Between
    // ReadHeader and StartDecompress. False, and the rows stay R, G, B, for
    // an image that is not three-component colour or a libjpeg without them.
    bool DeliverBgr();
    // Starts decompression with the library's defaults. libjpeg sizes its
    // buffers here: for a multi-scan (progressive) image, the coefficients
    // of the whole image, so a caller checks the size before.
    void StartDecompress();
    // ReadHeader, then StartDecompress.
    void Start();

    int Width() const;
    int Height() const;
    // 1 for grey, 3 for colour (delivered as R, G, B, or B, G, R after
    // DeliverBgr), 4 for CMYK/YCCK (as stored).
    int Components() const;
    uint8_t DensityUnit() const;
    uint16_t XDensity() const;
    uint16_t YDensity() const;

    // Decodes the next scan line into `row` (Width × Components bytes).
    // Raises EJpegError on a fatal error, and on reaching a truncated end.
    void ReadRow(uint8_t* row);
    // Finishes decompression (the remaining markers up to end-of-image).
    void Finish();

    // The file ended before its end-of-image marker.
    bool Truncated() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// Writes a baseline JFIF file line by line, top row first.
class TJpegWriter {
public:
    // Creates (replaces) the file; raises EJpegError when it cannot.
    explicit TJpegWriter(const std::string& fileName);
    ~TJpegWriter();
    TJpegWriter(const TJpegWriter&) = delete;
    TJpegWriter& operator=(const TJpegWriter&) = delete;

    // Components 1 (grey in, grey out) or 3 (RGB in, YCbCr out). Quality is
    // passed to libjpeg unchanged (not forced to baseline tables). The JFIF
    // header carries density unit 1 (dots per inch) and the rounded
    // resolutions, limited to 0..65535.
    void Start(int width, int height, int components, int quality, float xDpi, float yDpi);
    // `row` holds Width × Components bytes (R, G, B for colour).
    void WriteRow(const uint8_t* row);
    // Finishes compression and writes out the buffer; raises on any
    // write failure. The file is complete only after this.
    void Finish();

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
