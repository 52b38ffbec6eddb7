// The clipboard form of a bitmap (CF_DIB: BITMAPINFO data without a file
// header), exchanged as bytes. Nothing in the program puts bitmaps on the
// system clipboard; the bytes are what a clipboard would carry.
#include "raster/dib/DIB.h"

#include "raster/Stream.h"

void TDIB::SaveToClipboardFormat(uint16_t& format, std::vector<uint8_t>& data, HPALETTE& palette) {
    format = CF_DIB;
    palette = 0;
    TMemoryStream stream;
    WriteData(stream);
    data = std::move(stream.Memory());
}

void TDIB::LoadFromClipboardFormat(uint16_t /*format*/, const std::vector<uint8_t>& data, HPALETTE /*palette*/) {
    TGlobalMemoryStream stream(data.data(), static_cast<int64_t>(data.size()));
    ReadData(stream);
}
