#pragma once
// Drawing with the flat painters' pixel rules: no antialiasing; rectangles
// and lines end before their right, bottom and end coordinates; DT_ text
// flags, vertical centring only for single lines.
#include "theming/FlatTypes.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <initializer_list>
#include <memory>

// A rectangle by its edges; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    static TRect From(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    // Grows (positive) or shrinks (negative) every side.
    TRect Inflated(int d) const { return {Left - d, Top - d, Right + d, Bottom + d}; }
};

// Text format flags (DrawText).
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_RTLREADING = 0x20000;

class TWinCanvas {
public:
    explicit TWinCanvas(QPainter& painter);
    // Draws into a layer over `area` of the painter's device (none when it
    // is empty), put onto the device when the canvas ends, so that the
    // colour under a point (Pixel) is what the canvas painted there: a
    // widget's pixels cannot be read back while it paints. For painters
    // that paint all of `area`.
    TWinCanvas(QPainter& painter, const QRect& area);
    ~TWinCanvas();
    TWinCanvas(const TWinCanvas&) = delete;
    TWinCanvas& operator=(const TWinCanvas&) = delete;

    QPainter& Painter() { return painter_; }

    // Pen and brush as the following shapes use them.
    TColor Pen = 0;
    TColor Brush = 0xFFFFFF;
    bool BrushClear = false;
    QFont Font;
    TColor FontColor = 0;

    void FillRect(const TRect& r, TColor color);
    void FrameRect(const TRect& r, TColor color);
    // Outline in Pen, inside in Brush (unless BrushClear).
    void Rectangle(const TRect& r);
    void Ellipse(const TRect& r);
    void RoundRect(const TRect& r, int cornerWidth, int cornerHeight);
    // Lines in Pen through the points; the last point is not drawn.
    void Polyline(std::initializer_list<QPoint> points);
    void Line(QPoint from, QPoint to) { Polyline({from, to}); }
    void SetPixel(int x, int y, TColor color);
    // The colour under (x, y): read from an image or the layer; on a window
    // without a layer, which cannot be read back, the colour last used to
    // fill (Brush).
    TColor Pixel(int x, int y) const;

    // Text in FontColor with Font, transparent background.
    void DrawText(const QString& text, const TRect& r, unsigned format);
    QSize TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const { return TextExtent(text).width(); }
    int TextHeight(const QString& text) const { return TextExtent(text).height(); }
    // The size DrawText would take (DT_CALCRECT).
    QSize MeasureText(const QString& text, unsigned format) const;

    void Draw(int x, int y, const QImage& image);

private:
    void LineSegment(QPoint from, QPoint to);

    QPainter& target_;
    QPoint layerAt_;
    QImage layer_;
    std::unique_ptr<QPainter> layerPainter_;
    QPainter& painter_;  // the layer's painter, or the target
};
