#pragma once
// The blinking marker of the manual orientation window: a cross through a
// disc of HandsMarkerSize screen pixels, drawn by exclusive-or over the
// image (so it shows on light and dark map alike), with a small dot in the
// middle. The window draws it over the view's paint while it is visible.
#include <QColor>
#include <QPoint>
#include <QRect>

class QPainter;

inline constexpr int HandsMarkerSize = 24;
// The pen colour: magenta (as a Windows colour value 0x00FF00FF).
inline constexpr QRgb HandsMarkerColor = 0xFFFF00FFu;

// The client pixels the marker at Q may touch (its box and the pen's width).
QRect HandsMarkerBox(QPoint q);
// Draws the marker centred on client point Q.
void DrawHandsMarker(QPainter& painter, QPoint q);
