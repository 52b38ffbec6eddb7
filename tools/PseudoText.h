#pragma once
// Text-like marks for synthetic scans: every character becomes a few strokes
// chosen from its code, so lines of "text" have the stroke widths, heights
// and spacing of printed lettering without depending on the fonts of the
// machine (the images must be the same everywhere).
#include <QPainter>
#include <QPointF>

#include <string_view>

// Draws Text with its baseline starting at Origin (painter units), letters
// Height tall, rotated by AngleDegrees about Origin. Returns the width.
double DrawPseudoText(QPainter& painter, QPointF origin, double height, std::string_view text, bool bold,
                      double angleDegrees = 0);
// The width DrawPseudoText would take.
double PseudoTextWidth(double height, std::string_view text);
