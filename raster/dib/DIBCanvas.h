#pragma once
// Drawing on a TDIB with QPainter, and drawing a TDIB onto any QPainter.
//
// A 1-, 16-, 24- or 32-bit bitmap is painted in place: a QImage wraps its
// memory (Mono, RGB555/RGB16, BGR888, RGB32) without copying. The memory
// holds the rows bottom-up, so the QImage shows the picture upside down and
// the painter is given a transform that flips it back: callers draw in
// picture coordinates (0, 0 at the top-left corner).
//
// QPainter cannot paint on 4- or 8-bit indexed images: for those the canvas
// paints on a temporary 32-bit copy and, when the drawing session ends,
// writes every pixel back as the nearest colour of the colour table
// (raster/dib/DIBColor.h).
#include <memory>

class QImage;
class QPainter;
class QRect;
class QRectF;
class TDIB;

// One drawing session on a bitmap: made by TDIB::Canvas(), ended by End()
// or the destructor (which never throws). Keep it short-lived: the bitmap
// must not be resized, cleared or assigned to another while it lasts.
class TDIBCanvas {
public:
    explicit TDIBCanvas(TDIB& dib);
    TDIBCanvas(TDIBCanvas&& other) noexcept;
    TDIBCanvas& operator=(TDIBCanvas&&) = delete;
    ~TDIBCanvas();

    QPainter& Painter();
    QPainter* operator->() { return &Painter(); }
    // Ends the session: the painter is finished and an indexed bitmap
    // receives the pixels drawn.
    void End();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A QImage over the bitmap's memory in memory order (bottom row first, so
// the picture is upside down), with the colour table for 1- and 8-bit
// images. 4-bit images and compressed ones come as an 8-bit indexed copy.
// The view is valid while the bitmap's store is unchanged.
QImage DIBMemoryView(TDIB& dib);

// Draws `source` (picture pixels) of the bitmap into `target` of the
// painter, stretched as needed; smooth stretching follows the painter's
// SmoothPixmapTransform hint.
void DIBDraw(QPainter& painter, const QRectF& target, TDIB& dib, const QRect& source);

// The picture as a new QImage, top row first (for tests and the clipboard).
QImage DIBToQImage(TDIB& dib);
