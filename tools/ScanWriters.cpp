#include "tools/ScanWriters.h"

#include "core/Helpers.h"

#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One image row as R, G, B bytes (or B, G, R).
void RowBytes(const QImage& image, int y, uint8_t* out, bool bgr) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        const QRgb c = row[x];
        out[3 * x + 0] = static_cast<uint8_t>(bgr ? qBlue(c) : qRed(c));
        out[3 * x + 1] = static_cast<uint8_t>(qGreen(c));
        out[3 * x + 2] = static_cast<uint8_t>(bgr ? qRed(c) : qBlue(c));
    }
}

std::string LowerExtension(const std::string& fileName) {
    const auto dot = fileName.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

struct TJpegErrorTrap {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TJpegErrorTrap*>(cinfo->err)->jump, 1); }

// Runs the libjpeg compression; false when libjpeg reported an error. No C++
// object with a destructor lives in this frame, so the longjmp is safe.
bool CompressJpeg(const QImage& image, FILE* file, const TScanFileOptions& options, uint8_t* row) {
    jpeg_compress_struct cinfo;
    TJpegErrorTrap trap;
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = JpegErrorExit;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.JpegQuality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    if (options.Dpi > 0) {
        cinfo.density_unit = 1;
        cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(std::clamp(std::lround(options.Dpi), 1l, 65535l));
    } else {
        cinfo.density_unit = 0;
        cinfo.X_density = cinfo.Y_density = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        RowBytes(image, static_cast<int>(cinfo.next_scanline), row, false);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

struct TTiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

uint16_t TiffCompressionTag(TTiffCompression c) {
    switch (c) {
        case TTiffCompression::Lzw: return COMPRESSION_LZW;
        case TTiffCompression::Deflate: return COMPRESSION_ADOBE_DEFLATE;
        case TTiffCompression::Jpeg: return COMPRESSION_JPEG;
        default: return COMPRESSION_NONE;
    }
}

void WriteTiffTiles(TIFF* tif, const QImage& image) {
    const int tile = 256;
    std::vector<uint8_t> buffer(tile * tile * 3), row(static_cast<size_t>(image.width()) * 3);
    for (int ty = 0; ty < image.height(); ty += tile)
        for (int tx = 0; tx < image.width(); tx += tile) {
            std::fill(buffer.begin(), buffer.end(), 0);
            for (int y = ty; y < std::min(ty + tile, image.height()); ++y) {
                RowBytes(image, y, row.data(), false);
                const int n = std::min(tile, image.width() - tx);
                std::copy_n(row.data() + 3 * tx, 3 * n, buffer.data() + 3 * tile * (y - ty));
            }
            if (TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), 0, 0),
                                     buffer.data(), static_cast<tmsize_t>(buffer.size())) < 0)
                throw std::runtime_error("cannot write a TIFF tile");
        }
}

}  // namespace

void WriteBmp24(const QImage& image, const std::string& fileName, double dpi) {
    const uint32_t w = static_cast<uint32_t>(image.width()), h = static_cast<uint32_t>(image.height());
    const uint32_t stride = (w * 3 + 3) / 4 * 4;
    const uint32_t ppm = dpi > 0 ? static_cast<uint32_t>(std::lround(dpi * 1000.0 / kMmPerInch)) : 0;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutLe(header, 54 + stride * h, 4);
    PutLe(header, 0, 4);
    PutLe(header, 54, 4);
    PutLe(header, 40, 4);
    PutLe(header, w, 4);
    PutLe(header, h, 4);
    PutLe(header, 1, 2);
    PutLe(header, 24, 2);
    PutLe(header, 0, 4);
    PutLe(header, stride * h, 4);
    PutLe(header, ppm, 4);
    PutLe(header, ppm, 4);
    PutLe(header, 0, 4);
    PutLe(header, 0, 4);
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    std::vector<uint8_t> row(stride, 0);
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
        RowBytes(image, y, row.data(), true);
        out.write(reinterpret_cast<const char*>(row.data()), stride);
    }
    if (!out) throw std::runtime_error("cannot write " + fileName);
}

void WriteJpeg(const QImage& image, const std::string& fileName, const TScanFileOptions& options) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot create " + fileName);
    std::vector<uint8_t> row(static_cast<size_t>(image.width()) * 3);
    if (!CompressJpeg(image, file.get(), options, row.data())) throw std::runtime_error("cannot write " + fileName);
}

void WriteTiff(const QImage& image, const std::string& fileName, const TScanFileOptions& options) {
    std::unique_ptr<TIFF, TTiffCloser> tif(TIFFOpen(fileName.c_str(), "w"));
    if (!tif) throw std::runtime_error("cannot create " + fileName);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, TiffCompressionTag(options.TiffCompression));
    if (options.TiffCompression == TTiffCompression::Jpeg) TIFFSetField(t, TIFFTAG_JPEGQUALITY, options.JpegQuality);
    if (options.Dpi > 0) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(options.Dpi));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(options.Dpi));
    }
    if (options.TiffLayout == TTiffLayout::Tiles) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 256);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 256);
        WriteTiffTiles(t, image);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        std::vector<uint8_t> row(static_cast<size_t>(image.width()) * 3);
        for (int y = 0; y < image.height(); ++y) {
            RowBytes(image, y, row.data(), false);
            if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0)
                throw std::runtime_error("cannot write " + fileName);
        }
    }
}

void WriteScanFile(const QImage& image, const std::string& fileName, const TScanFileOptions& options) {
    const std::string ext = LowerExtension(fileName);
    if (ext == ".bmp")
        WriteBmp24(image, fileName, options.Dpi);
    else if (ext == ".jpg" || ext == ".jpeg")
        WriteJpeg(image, fileName, options);
    else if (ext == ".tif" || ext == ".tiff")
        WriteTiff(image, fileName, options);
    else if (ext == ".png") {  // for looking at a scan; the program does not read PNG
        if (!image.save(QString::fromStdString(fileName), "PNG")) throw std::runtime_error("cannot write " + fileName);
    } else
        throw std::runtime_error("unknown image type: " + fileName);
}
