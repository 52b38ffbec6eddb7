#pragma once
// Writers of synthetic scans: BMP, JPEG (libjpeg) and TIFF (libtiff), in
// colour (24 bits) or grey (8 bits), each with or without a resolution in
// its header. The pixels come band by band, so that a large scan is written
// without holding it whole.
#include <QImage>

#include <functional>
#include <string>

enum class TTiffLayout { Strips, Tiles };
enum class TTiffCompression { None, Lzw, Deflate, Jpeg };

struct TScanFileOptions {
    double Dpi = 0;     // 0: the file states no resolution
    int JpegQuality = 90;
    TTiffLayout TiffLayout = TTiffLayout::Tiles;
    TTiffCompression TiffCompression = TTiffCompression::Deflate;
    bool Grey = false;  // 8-bit grey (a palette of greys in a BMP)
};

// The pixels of a scan: Band(Top, Rows) gives rows Top .. Top + Rows - 1 as
// a 32-bit RGB image Width pixels wide.
struct TScanSource {
    int Width = 0, Height = 0;
    std::function<QImage(int top, int rows)> Band;
};
TScanSource WholeImageSource(const QImage& image);

// Bottom-up rows, 54-byte header (plus 1024 bytes of palette for grey); the
// resolution in pixels per metre as the program reads it back (dpi = ppm *
// 25.39457 / 1000), 0 without one.
void WriteBmp(const TScanSource& source, const std::string& fileName, const TScanFileOptions& options);
// JFIF density in dots per inch, or the unitless 1:1 aspect without one.
void WriteJpeg(const TScanSource& source, const std::string& fileName, const TScanFileOptions& options);
// RGB or grey, 8 bits per sample; 256 x 256 tiles or strips; no resolution
// tags without one.
void WriteTiff(const TScanSource& source, const std::string& fileName, const TScanFileOptions& options);
// By the extension: .bmp, .jpg/.jpeg, .tif/.tiff, .png (case ignored; a PNG
// is for looking at and is written whole). Throws std::runtime_error for any
// other or when writing fails.
void WriteScanFile(const TScanSource& source, const std::string& fileName, const TScanFileOptions& options);
void WriteScanFile(const QImage& image, const std::string& fileName, const TScanFileOptions& options);
// The 24-bit BMP of an image.
void WriteBmp24(const QImage& image, const std::string& fileName, double dpi);
