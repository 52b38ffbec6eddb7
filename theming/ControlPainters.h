#pragma once
// Helpers of the control painters.
#include "theming/FlatTypes.h"
#include "theming/WinCanvas.h"

class QWidget;

// The colour of the control's parent (its background), and the control's
// own colour (the text area of edits, lists and combos, else its
// background).
TColor ParentColor(const QWidget* control);
TColor ControlColor(const QWidget* control);
// The control's colour as the property it was given: the colour it shows
// enabled, which it keeps when disabled (where Qt shows a disabled field
// in another colour).
TColor ColorProperty(const QWidget* control);

// A 3-D frame of `width` lines: top and left in `topColor`, bottom and
// right in `bottomColor`; the rectangle shrinks by the width.
void Frame3D(TWinCanvas& canvas, TRect& r, TColor topColor, TColor bottomColor, int width);

// The check mark of a flat check box, with its bottom left near (x, y).
void DrawTick(TWinCanvas& canvas, int x, int y);
