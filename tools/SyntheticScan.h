#pragma once
// Realistic synthetic scans of topographic map sheets, with their true frame
// corners, for tests, benchmarks and the template tool.
//
// The sheet is drawn from its frame corners on the ground (the projected
// trapezoid of the sheet, in Gauss-Krüger metres) at a chosen scale,
// resolution and skew, in the frame style of real sheets (SheetStyle.h):
// the thin inner frame line on the sheet's trapezoid, the kilometre grid up
// to it with its labels and the corner coordinates outside it, the minute
// frame, the thick outer frame line and paper margins with text. Inside the
// frame: map content (forest, contours, rivers, roads, settlements, names).
// The scanner adds uneven lighting, blur, noise and specks, and a dark bed
// on the edges the paper does not cover. Unless the options fix them, every
// value of the frame style and of the scan's look is drawn from the seed.
//
// Everything is drawn with the painter's transform from paper millimetres
// to pixels, so the true corners are that transform applied to the
// trapezoid.
#include "core/Types.h"
#include "tools/ScanWriters.h"
#include "tools/SheetStyle.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <string>

struct TSyntheticScanOptions {
    // The sheet's corners on the ground, NW, NE, SE, SW (X northing, Y
    // easting, metres). The default is M-34-37 in SK-42.
    TPointsArray GroundCorners = {{5656471.120, 4289423.409},
                                  {5655161.198, 4324514.421},
                                  {5618085.991, 4323259.393},
                                  {5619399.056, 4287917.081}};
    double Scale = 100000;      // the scale it is drawn at (denominator)
    double SheetScale = 0;      // the sheet's own scale, for its kilometre grid; 0: Scale
    double Dpi = 300;
    double SkewDegrees = 0;     // clockwise on the image
    double ShiftX = 0, ShiftY = 0;  // sub-pixel shift of the whole picture, pixels
    uint32_t Seed = 1;
    bool Paper = true;          // false: the scanner bed alone
    bool Frame = true;
    bool Grid = true;           // kilometre grid inside the frame
    bool MapFeatures = true;    // forest, contours, rivers, roads, settlements, names
    bool MarginText = true;
    bool TextPage = false;      // lines of text over the map area (a text-only page)
    std::optional<TSheetStyle> Style;  // default: drawn from the seed
    std::optional<TScanLook> Look;     // default: drawn from the seed
};

class TSyntheticScan {
public:
    explicit TSyntheticScan(const TSyntheticScanOptions& options);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const TSyntheticScanOptions& Options() const { return options_; }
    const TSheetStyle& Style() const { return style_; }
    const TScanLook& Look() const { return look_; }

    // The true corners of the sheet frame (the centre line of the inner
    // frame line), NW, NE, SE, SW, in pixels: X column, Y row, with a
    // pixel's centre at whole coordinates (as the frame search counts).
    const TPointsArray& TrueCorners() const { return trueCorners_; }
    // The same corners in the plate map's convention: pixel (0, 0) covers
    // [0, 1) x [0, 1), so each is TrueCorners() + (0.5, 0.5).
    TPointsArray TrueCornersPlate() const;
    // The corners of the outer frame line's outer edge (search convention).
    const TPointsArray& OuterFrameCorners() const { return outerCorners_; }
    // Distance in pixels from a point (search convention) to the outer edge
    // of the outer frame's side (0 left, 1 top, 2 right, 3 bottom).
    double DistanceToOuterEdge(int side, const TFloatPoint& p) const;

    // The whole image, or the part of it inside Region (pixels), as 32-bit
    // RGB. Rendering a region gives the same pixels as the whole image.
    QImage Render() const;
    QImage Render(const QRect& region) const;

    // Paper millimetres to the painter's pixel coordinates (pixel centres
    // at half-integers).
    const QTransform& PaperToPixels() const { return paperToPixels_; }

private:
    void Layout();
    void LayoutImage();
    QImage Paint(const QRect& region) const;
    // SheetMapDrawing.cpp
    void DrawMapFeatures(QPainter& p) const;
    void DrawGrid(QPainter& p) const;
    void DrawTextPage(QPainter& p) const;
    // SheetFrameDrawing.cpp
    void DrawFrame(QPainter& p) const;
    void DrawMinuteFrame(QPainter& p) const;
    void DrawFrameLabels(QPainter& p) const;
    // SheetMarginDrawing.cpp
    void DrawMarginText(QPainter& p) const;
    void DrawSpecks(QPainter& p) const;
    QPolygonF JitteredClosedLine(const QPolygonF& corners, uint32_t salt) const;
    double GridSpacing() const;  // metres, 0 without a grid
    // Culling while a region is painted (a sheet is painted piece by piece,
    // and most of its items lie outside any one piece): whether a box on
    // the paper, or the ring between two offsets of the inner frame, reaches
    // into the region.
    bool Shows(const QRectF& boxMm) const { return visibleMm_.intersects(boxMm); }
    bool ShowsRing(double inner, double outer) const;
    // DrawPseudoText, skipped when the text lies outside the region.
    double Text(QPainter& p, QPointF origin, double height, const std::string& text, bool bold,
                double angle = 0) const;

    TSyntheticScanOptions options_;
    TSheetStyle style_;
    TScanLook look_;
    QPolygonF innerMm_;      // inner frame corners on the paper, NW, NE, SE, SW
    QRectF paperMm_;
    QTransform groundToPaper_;
    QTransform paperToPixels_;
    int32_t width_ = 0, height_ = 0;
    TPointsArray trueCorners_, outerCorners_;
    mutable QRectF visibleMm_;  // the region being painted, on the paper
};

// The scan's pixels band by band, for the writers (a large scan is never
// held whole). The scan must outlive the source.
TScanSource BandsOf(const TSyntheticScan& scan);

// The corners of the polygon whose sides are those of Corners (clockwise on
// the image: NW, NE, SE, SW) moved outward by Distance.
QPolygonF OffsetQuadrilateral(const QPolygonF& corners, double distance);
// Outward normal of the side from A to B of such a polygon.
QPointF OutwardNormal(QPointF a, QPointF b);
QPointF Normalised(QPointF v);
