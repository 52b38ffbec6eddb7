// The BMP stream reader of TDIB: the input as a whole file (LoadFromStream)
// and, after the 14-byte file header, as bare BITMAPINFO data (ReadData, the
// clipboard form). A picture that was read is decoded (RLE) and its first
// and last rows are read.
#include "fuzz/FuzzSupport.h"

#include "core/Exception.h"
#include "raster/dib/DIB.h"
#include "raster/Stream.h"

namespace {

void TouchRows(TDIB& dib) {
    if (dib.GetEmpty()) return;
    FuzzCheck(dib.Width() > 0 && dib.Height() > 0);
    for (int32_t y : {0, dib.Height() - 1}) {
        dib.ScanLineReadOnly(y);
        dib.Pixels(0, y);
        dib.Pixels(dib.Width() - 1, y);
    }
}

// Reads the bytes with `read` (LoadFromStream or ReadData) and, when that
// worked, their rows.
void Read(const uint8_t* data, size_t size, void (TDIB::*read)(TStream&)) {
    TGlobalMemoryStream stream(data, static_cast<int64_t>(size));
    TDIB dib;
    try {
        (dib.*read)(stream);
        TouchRows(dib);
    } catch (const Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Read(data, size, &TDIB::LoadFromStream);
    if (size > 14) Read(data + 14, size - 14, &TDIB::ReadData);
    return 0;
}
