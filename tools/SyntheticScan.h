#pragma once
// Realistic synthetic scans of topographic map sheets, with their true frame
// corners, for tests, benchmarks and the template tool.
//
// The sheet is drawn from its frame corners on the ground (the projected
// trapezoid of the sheet, in Gauss-Krüger metres), at a chosen scale,
// resolution and skew, in the frame style of these sheets:
//  - the thin inner frame line (the sheet's own trapezoid), its sides
//    extended beyond the corners up to the outer frame;
//  - a thick outer frame, 4 mm wide (thicker than any line of text, so that
//    text does not pass for it), its outer edge 10.5 mm outside the inner line (the refined pass of the frame search looks 8 to 13 mm inside
//    the outer edge);
//  - grid labels between the two frames, clear of both search windows;
//  - paper margins beyond the inner frame wider than the crop defaults
//    (left 20, top 25, right 20, bottom 35 mm);
//  - map content inside the frame (kilometre grid, contours, rivers, roads,
//    forest, settlements, labels), text in the margins;
//  - light paper with uneven lighting, noise and dust on a dark scanner bed.
// Everything is drawn with the painter's transform from paper millimetres to
// pixels, so the true corners are that transform applied to the trapezoid.
#include "core/Types.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <cstdint>

// Frame style, in millimetres on the paper.
struct TSheetStyle {
    double InnerLineWidth = 0.2;
    double OuterFrameWidth = 4.0;
    double OuterFrameDistance = 10.5;  // inner line centre to the outer frame's outer edge
    double MarginLeft = 26, MarginTop = 32, MarginRight = 26, MarginBottom = 44;  // paper beyond the inner line
    double ScannerBorder = 6;  // dark scanner bed around the paper (plus a little, by seed)
};

struct TSyntheticScanOptions {
    // The sheet's corners on the ground, NW, NE, SE, SW (X northing, Y
    // easting, metres). The default is M-34-37 in SK-42.
    TPointsArray GroundCorners = {{5656471.120, 4289423.409},
                                  {5655161.198, 4324514.421},
                                  {5618085.991, 4323259.393},
                                  {5619399.056, 4287917.081}};
    double Scale = 100000;   // scale denominator
    double Dpi = 300;
    double SkewDegrees = 0;  // clockwise on the image
    double ShiftX = 0, ShiftY = 0;  // sub-pixel shift of the whole picture, pixels
    uint32_t Seed = 1;
    bool Frame = true;
    bool Grid = true;            // kilometre grid inside the frame
    bool MapFeatures = true;     // contours, rivers, roads, forest, settlements, labels
    bool MarginText = true;
    bool TextPage = false;       // lines of text over the map area (a text-only page)
    bool ScannerBed = true;      // dark border around the paper
    // Grey levels. 0 with ScannerBed on is no real image: the paper keeps its
    // lighting gradient (10 grey levels) while the bed is one level that
    // outnumbers each of the paper's, so the histogram's peak is the bed's
    // (docs/frame-search.md). Clean images: 0 with ScannerBed false.
    double NoiseSigma = 5.0;
    double EdgeJitter = 0.3;     // wobble of the frame lines' edges, pixels (sigma)
    TSheetStyle Style;
};

class TSyntheticScan {
public:
    explicit TSyntheticScan(const TSyntheticScanOptions& options);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const TSyntheticScanOptions& Options() const { return options_; }

    // The true corners of the sheet frame (the centre line of the inner
    // frame), NW, NE, SE, SW, in pixels: X column, Y row, integer values at
    // pixel centres (as the frame search counts).
    const TPointsArray& TrueCorners() const { return trueCorners_; }
    // The corners of the outer frame's outer edge, same convention.
    const TPointsArray& OuterFrameCorners() const { return outerCorners_; }
    // Distance in pixels from a point (same convention) to the outer edge
    // of the outer frame's side (0 left, 1 top, 2 right, 3 bottom).
    double DistanceToOuterEdge(int side, const TFloatPoint& p) const;

    // The whole image, or the part of it inside Region (pixels), as 32-bit
    // RGB. Rendering a region gives the same pixels as the whole image.
    QImage Render() const;
    QImage Render(const QRect& region) const;

    // Paper millimetres to the painter's pixel coordinates (pixel centres at
    // half-integers).
    const QTransform& PaperToPixels() const { return paperToPixels_; }

private:
    void Layout();
    void DrawPaper(QPainter& p) const;
    void DrawFrame(QPainter& p) const;
    void DrawGrid(QPainter& p) const;
    void DrawMapFeatures(QPainter& p) const;
    void DrawMarginText(QPainter& p) const;
    void DrawTextPage(QPainter& p) const;
    void AddNoise(QImage& image, const QRect& region) const;
    QPolygonF JitteredClosedLine(const QPolygonF& corners, uint32_t salt) const;

    TSyntheticScanOptions options_;
    QPolygonF innerMm_;      // inner frame corners on the paper, NW, NE, SE, SW
    QRectF paperMm_;
    QTransform groundToPaper_;
    QTransform paperToPixels_;
    int32_t width_ = 0, height_ = 0;
    TPointsArray trueCorners_, outerCorners_;
};

// The corners of the polygon whose sides are those of Corners (clockwise on
// the image: NW, NE, SE, SW) moved outward by Distance.
QPolygonF OffsetQuadrilateral(const QPolygonF& corners, double distance);
