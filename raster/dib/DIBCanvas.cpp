#include "raster/dib/DIBCanvas.h"

#include "raster/dib/DIB.h"
#include "raster/dib/DIBColor.h"
#include "raster/dib/DIBErrors.h"
#include "raster/dib/DIBMessages.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

namespace {

// The QImage format that matches the bitmap's memory byte for byte, or
// Format_Invalid when there is none (4 and 8 bits, which Qt cannot paint).
QImage::Format PaintableFormat(const TDIB& dib) {
    switch (dib.BitCount()) {
        case 1: return QImage::Format_Mono;
        case 16: return SameMasks(dib.CurrentPixelFormat(), PixelFormat565()) ? QImage::Format_RGB16 : QImage::Format_RGB555;
        case 24: return QImage::Format_BGR888;
        case 32: return QImage::Format_RGB32;
        default: return QImage::Format_Invalid;
    }
}

QList<QRgb> QtColors(const TDIBSharedImage& image) {
    QList<QRgb> colors;
    for (int32_t i = 0; i < image.ColorCount; ++i) {
        const TRGBQuad& q = image.ColorTable[i];
        colors.append(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
    }
    return colors;
}

// A QImage over the rows of the store, in memory order (bottom row first).
QImage WrapMemory(const TDIBSharedImage& image, QImage::Format format) {
    QImage view(image.PBits, image.Width, image.Height, static_cast<qsizetype>(image.RowSize), format);
    if (image.ColorCount > 0) view.setColorTable(QtColors(image));
    return view;
}

// A 32-bit copy of an indexed store, in memory order.
QImage ExpandIndexed(const TDIBSharedImage& image) {
    QImage copy(image.Width, image.Height, QImage::Format_RGB32);
    TDIBColorReader reader(image);
    for (int32_t y = 0; y < image.Height; ++y) {
        const uint8_t* row = image.PBits + int64_t{y} * image.RowSize;
        auto* out = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int32_t x = 0; x < image.Width; ++x) out[x] = 0xFF000000u | reader.Color(row, x);
    }
    return copy;
}

void WriteBackIndexed(const QImage& copy, TDIBSharedImage& image) {
    TDIBColorWriter writer(image);
    for (int32_t y = 0; y < image.Height; ++y) {
        uint8_t* row = image.PBits + int64_t{y} * image.RowSize;
        const auto* in = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
        for (int32_t x = 0; x < image.Width; ++x) writer.SetColor(row, x, in[x] & 0xFFFFFF);
    }
}

}  // namespace

struct TDIBCanvas::State {
    TDIB* dib = nullptr;
    QImage image;
    QPainter painter;
    bool indexed = false;
};

TDIBCanvas::TDIBCanvas(TDIB& dib) {
    // Drawing needs the image form, a private store and plain rows.
    dib.ToDIBSection();
    dib.MakePrivate(false);
    if (dib.GetEmpty()) RaiseDIBError<EInvalidOperation>(msgCanvasNoDrawing);

    state_ = std::make_unique<State>();
    state_->dib = &dib;
    const QImage::Format format = PaintableFormat(dib);
    state_->indexed = format == QImage::Format_Invalid;
    state_->image = state_->indexed ? ExpandIndexed(dib.Image()) : WrapMemory(dib.Image(), format);
    state_->painter.begin(&state_->image);
    // The memory holds the picture upside down: callers draw the right way up.
    state_->painter.translate(0, dib.Height());
    state_->painter.scale(1, -1);
}

TDIBCanvas::TDIBCanvas(TDIBCanvas&& other) noexcept = default;

TDIBCanvas::~TDIBCanvas() {
    try {
        End();
    } catch (...) {
        // A destructor never throws; the pixels drawn so far stay as they are.
    }
}

QPainter& TDIBCanvas::Painter() {
    if (!state_) RaiseDIBError<EInvalidOperation>(msgCanvasNoDrawing);
    return state_->painter;
}

void TDIBCanvas::End() {
    if (!state_) return;
    auto state = std::move(state_);
    if (state->painter.isActive()) state->painter.end();
    if (state->indexed) {
        // The bitmap must still be the one drawn on (same store, same size).
        TDIB& dib = *state->dib;
        if (dib.Width() == state->image.width() && dib.Height() == state->image.height() && !dib.GetEmpty()) {
            dib.MakePrivate(false);
            WriteBackIndexed(state->image, *dib.image_);
        }
    }
}

TDIBCanvas TDIB::Canvas() { return TDIBCanvas(*this); }

QImage DIBMemoryView(TDIB& dib) {
    dib.Decompress();
    if (dib.GetEmpty()) return QImage();
    const TDIBSharedImage& image = dib.Image();
    switch (dib.BitCount()) {
        case 8: return WrapMemory(image, QImage::Format_Indexed8);
        case 4: {
            QImage copy(image.Width, image.Height, QImage::Format_Indexed8);
            copy.setColorTable(QtColors(image));
            for (int32_t y = 0; y < image.Height; ++y) {
                const uint8_t* row = image.PBits + int64_t{y} * image.RowSize;
                uchar* out = copy.scanLine(y);
                for (int32_t x = 0; x < image.Width; ++x) out[x] = static_cast<uchar>(GetRawPixel(row, x, 4));
            }
            return copy;
        }
        default: return WrapMemory(image, PaintableFormat(dib));
    }
}

void DIBDraw(QPainter& painter, const QRectF& target, TDIB& dib, const QRect& source) {
    const QImage view = DIBMemoryView(dib);
    if (view.isNull() || source.isEmpty() || target.isEmpty()) return;
    // Rows of `source` in memory order, and a flip that puts them upright.
    const QRect memorySource(source.left(), dib.Height() - source.top() - source.height(), source.width(),
                             source.height());
    painter.save();
    painter.translate(target.left(), target.top() + target.height());
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), view, memorySource);
    painter.restore();
}

QImage DIBToQImage(TDIB& dib) {
    const QImage view = DIBMemoryView(dib);
    if (view.isNull()) return QImage();
    return view.mirrored(false, true);
}

void TDIB::Draw(QPainter& canvas, const QRect& rect) {
    if (GetEmpty()) return;
    DIBDraw(canvas, QRectF(rect), *this, QRect(0, 0, width_, height_));
}
