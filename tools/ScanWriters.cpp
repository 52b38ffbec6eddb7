/*
 * Writes a scan as BMP, JPEG, TIFF or PNG, chosen by its extension. Pixels come from a TScanSource
 * whose Band callback yields 32-bit RGB bands on demand. Each writer pulls bands of up to 256 rows
 * (ForEachRow, TRowFeed, or the tile rows of a tiled TIFF), and RowBytes turns each row into grey
 * or RGB/BGR bytes. Failures surface as std::runtime_error, and libjpeg errors return through
 * setjmp and longjmp.
 */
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

constexpr int kBandRows = 256;

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    // Writes the least significant byte first, as BMP headers need; Bytes of 2 keeps the low 16
    // bits.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

int Samples(const TScanFileOptions& o) { return o.Grey ? 1 : 3; }

// One image row as grey bytes, or as R, G, B (or B, G, R) bytes.
void RowBytes(const QImage& image, int y, uint8_t* out, bool grey, bool bgr) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        const QRgb c = row[x];
        if (grey) {
            // Integer luma weights: a pure red pixel (255, 0, 0) gives 76.
            out[x] = static_cast<uint8_t>((qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000);
            continue;
        }
        out[3 * x + 0] = static_cast<uint8_t>(bgr ? qBlue(c) : qRed(c));
        out[3 * x + 1] = static_cast<uint8_t>(qGreen(c));
        out[3 * x + 2] = static_cast<uint8_t>(bgr ? qRed(c) : qBlue(c));
    }
}

// Calls Row(y, bytes) for every row of the source from First towards Last
// (either way), fetching the rows in bands.
template <class RowFn>
void ForEachRow(const TScanSource& s, bool bottomUp, bool grey, bool bgr, RowFn row) {
    // One row buffer is reused for every row, so Row must use or copy the bytes before returning.
    std::vector<uint8_t> bytes(static_cast<size_t>(s.Width) * (grey ? 1 : 3));
    for (int b = 0; b < s.Height; b += kBandRows) {
        // Bottom-up takes bands from the end and reads each one backwards: Height 600 gives tops
        // 344 (rows 599 to 344), 88 (343 to 88) and 0 (87 to 0).
        const int rows = std::min(kBandRows, s.Height - b);
        const int top = bottomUp ? s.Height - b - rows : b;
        const QImage band = s.Band(top, rows);
        for (int k = 0; k < rows; ++k) {
            const int y = bottomUp ? rows - 1 - k : k;
            RowBytes(band, y, bytes.data(), grey, bgr);
            row(top + y, bytes.data());
        }
    }
}

std::string LowerExtension(const std::string& fileName) {
    const auto dot = fileName.find_last_of('.');
    // Keeps the dot: "Scan.TIF" gives ".tif", and a name without a dot gives "".
    std::string ext = dot == std::string::npos ? "" : fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

struct TJpegErrorTrap {
    // The libjpeg manager is the first member, so the err pointer libjpeg hands back can be cast
    // to the whole trap to reach the jump buffer.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default exit with a jump back to the setjmp in CompressJpeg.
void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TJpegErrorTrap*>(cinfo->err)->jump, 1); }

// Rows for the libjpeg loop: the source's rows, fetched band by band.
struct TRowFeed {
    const TScanSource& Source;
    bool Grey;
    QImage Band;
    int BandTop = -1;
    void Row(int y, uint8_t* out) {
        // A new band starts at the requested row when none is held or the row lies past the held
        // band; rows are asked in increasing order, so each band is fetched once.
        if (BandTop < 0 || y >= BandTop + Band.height()) {
            BandTop = y;
            Band = Source.Band(y, std::min(kBandRows, Source.Height - y));
        }
        RowBytes(Band, y - BandTop, out, Grey, false);
    }
};

// Runs the libjpeg compression; false when libjpeg reported an error. The
// objects with destructors live in the caller's frame, so the longjmp is
// safe.
bool CompressJpeg(TRowFeed& feed, FILE* file, const TScanFileOptions& options, uint8_t* row) {
    jpeg_compress_struct cinfo;
    TJpegErrorTrap trap;
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = JpegErrorExit;
    // setjmp returns nonzero only when JpegErrorExit jumps back; the compressor is then destroyed
    // and false returned.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(feed.Source.Width);
    cinfo.image_height = static_cast<JDIMENSION>(feed.Source.Height);
    cinfo.input_components = Samples(options);
    cinfo.in_color_space = options.Grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the colour space set above. Quality comes after them, and TRUE keeps
    // the quantisation values within baseline range.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.JpegQuality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    if (options.Dpi > 0) {
        // Unit 1 means dots per inch; the rounded value is clamped to 1..65535 to fit the 16-bit
        // field.
        cinfo.density_unit = 1;
        cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(std::clamp(std::lround(options.Dpi), 1l, 65535l));
    } else {
        cinfo.density_unit = 0;
        cinfo.X_density = cinfo.Y_density = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline advances with each written row, so the feed sees rows 0, 1, 2 and so on in
    // order.
    while (cinfo.next_scanline < cinfo.image_height) {
        feed.Row(static_cast<int>(cinfo.next_scanline), row);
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

void WriteTiffTiles(TIFF* tif, const TScanSource& s, const TScanFileOptions& o) {
    const int tile = 256, n = Samples(o);
    // The buffer holds one tile and Row one converted image row.
    std::vector<uint8_t> buffer(static_cast<size_t>(tile) * tile * n), row(static_cast<size_t>(s.Width) * n);
    for (int ty = 0; ty < s.Height; ty += tile) {
        const int rows = std::min(tile, s.Height - ty);
        const QImage band = s.Band(ty, rows);
        for (int tx = 0; tx < s.Width; tx += tile) {
            // Each tile is written as a full 256 x 256 even at the right and bottom edges; the
            // zero fill pads the part outside the image.
            std::fill(buffer.begin(), buffer.end(), 0);
            const int w = std::min(tile, s.Width - tx);
            for (int y = 0; y < rows; ++y) {
                RowBytes(band, y, row.data(), o.Grey, false);
                // Copies the tile's slice of row y: at tx 512 in a 600-pixel colour row, 88 * 3
                // bytes from byte 1536.
                std::copy_n(row.data() + n * tx, n * w, buffer.data() + static_cast<size_t>(n) * tile * y);
            }
            if (TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), 0, 0),
                                     buffer.data(), static_cast<tmsize_t>(buffer.size())) < 0)
                throw std::runtime_error("cannot write a TIFF tile");
        }
    }
}

}  // namespace

TScanSource WholeImageSource(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The lambda holds its own converted QImage, so the source outlives Image; each band is a copy
    // of its rows.
    return {rgb.width(), rgb.height(), [rgb](int top, int rows) { return rgb.copy(0, top, rgb.width(), rows); }};
}

void WriteBmp(const TScanSource& s, const std::string& fileName, const TScanFileOptions& options) {
    const uint32_t w = static_cast<uint32_t>(s.Width), h = static_cast<uint32_t>(s.Height);
    const uint32_t bytes = options.Grey ? 1 : 3;
    // Rows are padded to a multiple of 4 bytes: 101 colour pixels take 303 bytes, stored as 304.
    const uint32_t stride = (w * bytes + 3) / 4 * 4;
    const uint32_t palette = options.Grey ? 1024 : 0;
    // Pixels per metre: 300 dpi gives about 11810.
    const uint32_t ppm = options.Dpi > 0 ? static_cast<uint32_t>(std::lround(options.Dpi * 1000.0 / kMmPerInch)) : 0;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutLe(header, 54 + palette + stride * h, 4);
    PutLe(header, 0, 4);
    PutLe(header, 54 + palette, 4);
    PutLe(header, 40, 4);
    PutLe(header, w, 4);
    // A positive height marks bottom-up rows, which is why ForEachRow runs bottom-up below.
    PutLe(header, h, 4);
    PutLe(header, 1, 2);
    PutLe(header, 8 * bytes, 2);
    PutLe(header, 0, 4);
    PutLe(header, stride * h, 4);
    PutLe(header, ppm, 4);
    PutLe(header, ppm, 4);
    PutLe(header, options.Grey ? 256 : 0, 4);
    PutLe(header, 0, 4);
    // Each palette entry is B, G, R, 0 with all three equal to its index, so a grey byte reads as
    // that level.
    for (uint32_t g = 0; g < palette / 4; ++g) PutLe(header, g | g << 8 | g << 16, 4);
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    std::vector<uint8_t> padded(stride, 0);
    // The padding bytes stay zero, since only the first w * bytes bytes are ever overwritten.
    ForEachRow(s, true, options.Grey, true, [&](int, const uint8_t* row) {
        std::copy_n(row, w * bytes, padded.data());
        out.write(reinterpret_cast<const char*>(padded.data()), stride);
    });
    if (!out) throw std::runtime_error("cannot write " + fileName);
}

void WriteBmp24(const QImage& image, const std::string& fileName, double dpi) {
    TScanFileOptions o;
    o.Dpi = dpi;
    WriteBmp(WholeImageSource(image), fileName, o);
}

void WriteJpeg(const TScanSource& s, const std::string& fileName, const TScanFileOptions& options) {
    // The FILE is closed by fclose when the pointer leaves scope, after libjpeg has finished with
    // it.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot create " + fileName);
    std::vector<uint8_t> row(static_cast<size_t>(s.Width) * Samples(options));
    TRowFeed feed{s, options.Grey, {}, -1};
    if (!CompressJpeg(feed, file.get(), options, row.data())) throw std::runtime_error("cannot write " + fileName);
}

void WriteTiff(const TScanSource& s, const std::string& fileName, const TScanFileOptions& options) {
    // TTiffCloser closes the file on every exit, throws included.
    std::unique_ptr<TIFF, TTiffCloser> tif(TIFFOpen(fileName.c_str(), "w"));
    if (!tif) throw std::runtime_error("cannot create " + fileName);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(s.Width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(s.Height));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, Samples(options));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, options.Grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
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
        WriteTiffTiles(t, s, options);
    } else {
        // Strips use libtiff's default height, and rows are then written top to bottom in order.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        bool ok = true;
        ForEachRow(s, false, options.Grey, false, [&](int y, uint8_t* row) {
            // After a failed row the short-circuit skips the remaining writes, though rows are
            // still fetched.
            ok = ok && TIFFWriteScanline(t, row, static_cast<uint32_t>(y), 0) >= 0;
        });
        if (!ok) throw std::runtime_error("cannot write " + fileName);
    }
}

void WriteScanFile(const TScanSource& source, const std::string& fileName, const TScanFileOptions& options) {
    const std::string ext = LowerExtension(fileName);
    // The extension is compared in lower case, so ".JPG" and ".Tiff" are accepted.
    if (ext == ".bmp")
        WriteBmp(source, fileName, options);
    else if (ext == ".jpg" || ext == ".jpeg")
        WriteJpeg(source, fileName, options);
    else if (ext == ".tif" || ext == ".tiff")
        WriteTiff(source, fileName, options);
    else if (ext == ".png") {  // for looking at a scan; the program does not read PNG
        // PNG goes through Qt in one piece, requesting the whole image as a single band.
        if (!source.Band(0, source.Height).save(QString::fromStdString(fileName), "PNG"))
            throw std::runtime_error("cannot write " + fileName);
    } else
        throw std::runtime_error("unknown image type: " + fileName);
}

void WriteScanFile(const QImage& image, const std::string& fileName, const TScanFileOptions& options) {
    WriteScanFile(WholeImageSource(image), fileName, options);
}
