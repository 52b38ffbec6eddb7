#pragma once
// How a synthetic scan looks: the frame style of the printed sheet
// (millimetres on the paper) and what the scanner made of it. Both are drawn
// at random from a seed within the ranges of real topographic sheets
// (1:10 000 to 1:100 000) and real scans; tests may set any value.
#include <QColor>

#include <array>
#include <cstdint>

// The frame of a sheet, from the inside out (distances from the centre line
// of the inner frame line, which is the sheet's true frame):
//  - inner frame line, 0.1 to 0.2 mm; the kilometre grid runs up to it;
//  - kilometre grid labels and the corner coordinates;
//  - minute frame: two thin lines about 1 mm apart, every other minute of
//    arc filled between them, 0.5 to 1.2 mm inside the outer line;
//  - outer frame line, 0.8 to 1.2 mm thick, its outer edge 10 to 11 mm out;
//  - paper margins with text, as close as 1.5 mm to the outer line.
struct TSheetStyle {
    double InnerLineWidth = 0.15;
    double OuterLineWidth = 1.0;
    double OuterDistance = 10.5;    // inner line centre to the outer line's outer edge
    double MinuteGap = 0.8;         // outer line's inner edge to the minute frame's outer line
    double MinuteBand = 1.0;        // between the centres of the minute frame's two lines
    double MinuteLineWidth = 0.1;
    bool FirstMinuteFilled = true;  // the minute at each side's start is filled
    double GridLineWidth = 0.1;
    double LabelHeight = 2.2;       // kilometre grid labels
    double LabelGap = 1.0;          // inner line centre to the labels' near edge
    double MarginTextGap = 3.0;     // outer line to the nearest margin text
    // Paper beyond the outer frame's outer edge.
    double MarginLeft = 25, MarginTop = 25, MarginRight = 25, MarginBottom = 42;

    static TSheetStyle FromSeed(uint32_t seed);
};

// Edges of the image, for the scanner bed.
enum TImageEdge : uint8_t { edLeft = 1, edTop = 2, edRight = 4, edBottom = 8 };

struct TScanLook {
    QColor Paper{238, 234, 222};   // paper colour (yellowed or white)
    QColor Ink{34, 32, 36};        // black print
    QColor Bed{30, 31, 34};        // scanner bed and lid beyond the paper
    bool Colour = true;            // the map's colours; false: a grey scan
    double NoiseSigma = 3.0;       // sensor noise, grey levels
    double BlurSigma = 0.6;        // optical blur, pixels
    double Lighting = 0.05;        // uneven lighting: relative dimming at the far side
    double LightAngle = 30;        // direction of the lighting gradient, degrees
    double Vignette = 0.03;        // relative dimming towards the corners
    double SpecksPerDm2 = 6;       // dust and specks
    double EdgeJitter = 0.3;       // wobble of printed line edges, pixels (sigma)
    // Scanner bed on these edges (TImageEdge bits), this many millimetres
    // wide (plus the skew); other edges cut into the paper by Cut mm.
    uint8_t BedEdges = edRight;
    std::array<double, 4> BedWidth{8, 8, 8, 8};  // left, top, right, bottom
    std::array<double, 4> Cut{2, 2, 2, 2};

    static TScanLook FromSeed(uint32_t seed);
    // No noise, blur, lighting, specks or bed: a sheet as rendered.
    static TScanLook Clean();
};
