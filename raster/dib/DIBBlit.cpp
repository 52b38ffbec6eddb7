#include "raster/dib/DIBBlit.h"

#include "raster/dib/DIB.h"
#include "raster/dib/DIBColor.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

// Clips a copy of w x h pixels so that it stays inside both bitmaps;
// false when nothing is left.
bool ClipCopy(int32_t& dx, int32_t& dy, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy, const TDIB& dest,
              const TDIB& source) {
    auto clipAxis = [](int32_t& d, int32_t& s, int32_t& len, int32_t dLimit, int32_t sLimit) {
        int64_t dd = d, ss = s, ll = len;
        const int64_t shift = std::max<int64_t>({0, -dd, -ss});
        dd += shift;
        ss += shift;
        ll -= shift;
        ll = std::min<int64_t>({ll, dLimit - dd, sLimit - ss});
        if (ll <= 0) return false;
        d = static_cast<int32_t>(dd);
        s = static_cast<int32_t>(ss);
        len = static_cast<int32_t>(ll);
        return true;
    };
    return clipAxis(dx, sx, w, dest.Width(), source.Width()) && clipAxis(dy, sy, h, dest.Height(), source.Height());
}

// Bytes can be copied unchanged: same packing and, for indexed images, the
// same colours.
bool SameFormat(const TDIBSharedImage& a, const TDIBSharedImage& b) {
    if (a.BitCount != b.BitCount) return false;
    if (a.BitCount > 8) return SameMasks(a.PixelFormat, b.PixelFormat);
    return std::memcmp(a.ColorTable.data(), b.ColorTable.data(), sizeof(TRGBQuad) * a.ColorCount) == 0;
}

}  // namespace

void DIBBitBlt(TDIB& dest, int32_t dx, int32_t dy, int32_t w, int32_t h, TDIB& source, int32_t sx, int32_t sy) {
    if (!ClipCopy(dx, dy, w, h, sx, sy, dest, source)) return;
    // Holding the source store keeps its pixels while dest is written, even
    // when both are one bitmap (dest then gets a private copy).
    TDIB src(source);
    src.Decompress();
    dest.ScanLine(dy);  // makes dest private before its store is read
    const TDIBSharedImage& from = src.Image();
    const TDIBSharedImage& to = dest.Image();
    const bool same = SameFormat(from, to);
    TDIBColorReader reader(from);
    TDIBColorWriter writer(to);
    const int32_t bits = from.BitCount;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* in = src.ScanLineReadOnly(sy + j);
        uint8_t* out = dest.ScanLine(dy + j);
        if (same && bits >= 8) {
            const int64_t bytes = bits / 8;
            std::memmove(out + dx * bytes, in + sx * bytes, static_cast<size_t>(w * bytes));
        } else if (same) {
            for (int32_t i = 0; i < w; ++i) SetRawPixel(out, dx + i, bits, GetRawPixel(in, sx + i, bits));
        } else {
            for (int32_t i = 0; i < w; ++i) writer.SetColor(out, dx + i, reader.Color(in, sx + i));
        }
    }
}

void DIBStretchBlt(TDIB& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, TDIB& source, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh, TStretchMode mode) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || dest.GetEmpty() || source.GetEmpty()) return;
    if (dw == sw && dh == sh) {
        DIBBitBlt(dest, dx, dy, dw, dh, source, sx, sy);
        return;
    }
    // The source piece as colours, upright; pixels outside the source are black.
    TDIB src(source);
    src.Decompress();
    QImage piece(sw, sh, QImage::Format_RGB32);
    piece.fill(Qt::black);
    TDIBColorReader reader(src.Image());
    for (int32_t j = 0; j < sh; ++j) {
        const int64_t y = int64_t{sy} + j;
        if (y < 0 || y >= src.Height()) continue;
        const uint8_t* in = src.ScanLineReadOnly(static_cast<int32_t>(y));
        auto* out = reinterpret_cast<QRgb*>(piece.scanLine(j));
        for (int32_t i = 0; i < sw; ++i) {
            const int64_t x = int64_t{sx} + i;
            if (x >= 0 && x < src.Width()) out[i] = 0xFF000000u | reader.Color(in, static_cast<int32_t>(x));
        }
    }
    const QImage scaled = piece.scaled(dw, dh, Qt::IgnoreAspectRatio,
                                       mode == TStretchMode::smHalftone ? Qt::SmoothTransformation
                                                                        : Qt::FastTransformation);
    const QImage rgb = scaled.convertToFormat(QImage::Format_RGB32);

    dest.ScanLine(0);  // makes dest private before its store is read
    TDIBColorWriter writer(dest.Image());
    for (int32_t j = 0; j < dh; ++j) {
        const int64_t y = int64_t{dy} + j;
        if (y < 0 || y >= dest.Height()) continue;
        uint8_t* out = dest.ScanLine(static_cast<int32_t>(y));
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(j));
        for (int32_t i = 0; i < dw; ++i) {
            const int64_t x = int64_t{dx} + i;
            if (x >= 0 && x < dest.Width()) writer.SetColor(out, static_cast<int32_t>(x), in[i] & 0xFFFFFF);
        }
    }
}
