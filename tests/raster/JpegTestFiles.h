#pragma once
// JPEG files of every kind a scanner or another program may write, made
// with libjpeg directly: chroma subsampled or not, progressive, with
// restart markers, stored as R, G, B, grey or CMYK.
#include "tests/raster/ScanPixels.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace jpegtest {

struct TJpegSpec {
    int Width = 1103;
    int Height = 301;
    int Components = 3;    // 1 grey, 3 colour, 4 CMYK
    int HSampling = 2;     // of the first component (colour: Y)
    int VSampling = 2;
    bool StoredRgb = false;  // colour stored as R, G, B instead of Y, Cb, Cr
    bool Progressive = false;
    int RestartRows = 0;
    int Quality = 90;
};

// Writes `spec` as `path`, the pixels of the scan-like picture of
// rastertest::ScanPixel (CMYK: its complement, with a black of its own).
inline void WriteJpeg(const std::string& path, const TJpegSpec& spec) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot create " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(spec.Width);
    info.image_height = JDIMENSION(spec.Height);
    info.input_components = spec.Components;
    info.in_color_space = spec.Components == 1 ? JCS_GRAYSCALE : spec.Components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, spec.Quality, TRUE);
    if (spec.StoredRgb) jpeg_set_colorspace(&info, JCS_RGB);
    if (spec.Components > 1) {
        info.comp_info[0].h_samp_factor = spec.HSampling;
        info.comp_info[0].v_samp_factor = spec.VSampling;
    }
    if (spec.Progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = spec.RestartRows;
    info.density_unit = 1;
    info.X_density = info.Y_density = 300;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(spec.Width) * size_t(spec.Components));
    for (int y = 0; y < spec.Height; ++y) {
        for (int x = 0; x < spec.Width; ++x) {
            uint8_t rgb[3];
            rastertest::ScanPixel(x, y, rgb);
            uint8_t* p = row.data() + size_t(x) * size_t(spec.Components);
            if (spec.Components == 1) {
                p[0] = uint8_t((rgb[0] + rgb[1] + rgb[2]) / 3);
            } else if (spec.Components == 3) {
                p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2];
            } else {
                p[0] = uint8_t(255 - rgb[0]), p[1] = uint8_t(255 - rgb[1]), p[2] = uint8_t(255 - rgb[2]);
                p[3] = uint8_t((x + y) % 7 == 0 ? 200 : 10);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

}  // namespace jpegtest
