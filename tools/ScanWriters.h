#pragma once
// Writers of synthetic scans: 24-bit BMP, JPEG (libjpeg) and TIFF
// (libtiff), each with or without a resolution in its header.
#include <QImage>

#include <string>

enum class TTiffLayout { Strips, Tiles };
enum class TTiffCompression { None, Lzw, Deflate, Jpeg };

struct TScanFileOptions {
    double Dpi = 0;     // 0: the file states no resolution
    int JpegQuality = 90;
    TTiffLayout TiffLayout = TTiffLayout::Tiles;
    TTiffCompression TiffCompression = TTiffCompression::Deflate;
};

// Bottom-up rows, 54-byte header; the resolution in pixels per metre as the
// program reads it back (dpi = ppm * 25.39457 / 1000), 0 without one.
void WriteBmp24(const QImage& image, const std::string& fileName, double dpi);
// JFIF density in dots per inch, or the unitless 1:1 aspect without one.
void WriteJpeg(const QImage& image, const std::string& fileName, const TScanFileOptions& options);
// RGB, 8 bits per sample; 256 x 256 tiles or strips; no resolution tags
// without one.
void WriteTiff(const QImage& image, const std::string& fileName, const TScanFileOptions& options);
// By the extension: .bmp, .jpg/.jpeg, .tif/.tiff, .png (case ignored). Throws
// std::runtime_error for any other or when writing fails.
void WriteScanFile(const QImage& image, const std::string& fileName, const TScanFileOptions& options);
