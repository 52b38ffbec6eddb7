// The RLE8 and RLE4 decoders, reached as the program reaches them: a BMP
// whose pixel data is the input's RLE data is read (TDIB::LoadFromStream)
// and decoded when its rows are read.
//
// Input: byte 0 bit 0 chooses RLE4 (set) or RLE8; bytes 1-2 and 3-4 give
// the width and height (little-endian, taken modulo 1024, plus 1); the rest
// is the RLE data.
#include "fuzz/FuzzSupport.h"

#include "core/Exception.h"
#include "raster/dib/DIB.h"
#include "raster/Stream.h"

#include <vector>

namespace {

constexpr size_t kParameterBytes = 5;

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

std::vector<uint8_t> MakeRleBmp(bool rle4, uint32_t width, uint32_t height, const uint8_t* rle, size_t rleSize) {
    const uint32_t colors = rle4 ? 16 : 256;
    const uint32_t dataOffset = 14 + 40 + 4 * colors;
    std::vector<uint8_t> b(dataOffset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, dataOffset + static_cast<uint32_t>(rleSize));
    Put32(b, 10, dataOffset);
    Put32(b, 14, 40);
    Put32(b, 18, width);
    Put32(b, 22, height);
    Put16(b, 26, 1);
    Put16(b, 28, rle4 ? 4 : 8);
    Put32(b, 30, rle4 ? 2 : 1);
    Put32(b, 34, static_cast<uint32_t>(rleSize));
    for (uint32_t i = 0; i < colors; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<uint8_t>(i);
    b.insert(b.end(), rle, rle + rleSize);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kParameterBytes) return 0;
    const bool rle4 = (data[0] & 1) != 0;
    const uint32_t width = (data[1] | (data[2] << 8)) % 1024u + 1;
    const uint32_t height = (data[3] | (data[4] << 8)) % 1024u + 1;
    const std::vector<uint8_t> file =
        MakeRleBmp(rle4, width, height, data + kParameterBytes, size - kParameterBytes);

    TGlobalMemoryStream stream(file.data(), static_cast<int64_t>(file.size()));
    TDIB dib;
    try {
        dib.LoadFromStream(stream);
        FuzzCheck(dib.Width() == static_cast<int32_t>(width) && dib.Height() == static_cast<int32_t>(height));
        dib.Decompress();
        FuzzCheck(!dib.Compressed() && dib.Size() == dib.RowSize() * dib.Height());
    } catch (const Exception&) {
    }
    return 0;
}
