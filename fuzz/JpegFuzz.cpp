// JPEG reading: the libjpeg reader of raster/jpeg/JpegCodec.h on its own (header,
// every row, the end), then TRaster opening the same file.
#include "fuzz/RasterRead.h"

#include "raster/jpeg/JpegCodec.h"

#include <vector>

namespace {

// False when the image is too large to fuzz quickly (FuzzSupport.h).
bool DecodeWithReader(const std::string& path) {
    try {
        TJpegReader reader(path);
        reader.ReadHeader();
        const int64_t w = reader.Width(), h = reader.Height(), c = reader.Components();
        FuzzCheck(w >= 1 && h >= 1 && (c == 1 || c == 3 || c == 4));
        // Before libjpeg sizes its buffers (whole-image ones for a progressive JPEG).
        if (w * h * 4 > fuzz::kMaxImageBytes) return false;
        reader.StartDecompress();
        FuzzCheck(reader.Width() == w && reader.Height() == h && reader.Components() == c);
        std::vector<uint8_t> row(static_cast<size_t>(w * c));
        for (int64_t y = 0; y < h; ++y) reader.ReadRow(row.data());
        reader.Finish();
        FuzzCheck(!reader.Truncated());
    } catch (const Exception&) {
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch(data, size, ".jpg");
    if (DecodeWithReader(path)) fuzz::OpenAndReadRaster(path);
    return 0;
}
