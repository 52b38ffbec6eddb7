#pragma once
// Drawing routines the menu, tool bar and control painters share: item
// text with its disabled and default looks, glyphs dimmed, greyed or hot
// with a shadow, the raised box of a selected menu-bar item, the gradient
// of drop-down menus, and the pixel effects on glyph copies.
#include "theming/FlatTypes.h"
#include "theming/WinCanvas.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

class TFlatTheme;

// Who asks for the drawing; some looks depend on it.
enum class TSender : uint8_t { MenuItem, ToolButton, Control };

struct TItemText {
    QString Text;
    QString ShortCut;
    bool Selected = false;
    bool Enabled = true;
    bool Default = false;
    bool MenuBarItem = false;
    bool RightToLeft = false;
    QFont Font;
    TColor FontColor = 0;
    unsigned Format = 0;
};

void DrawItemText(const TFlatTheme& theme, TWinCanvas& canvas, TSender sender, const TItemText& item, TRect r);

struct TGlyphState {
    bool Hot = false;
    bool Pressed = false;
    bool Enabled = true;
    bool Checked = false;
    bool MenuBarItem = false;
    bool RightToLeft = false;
};

// Changes `bitmap` (callers pass a copy).
void DrawGlyph(const TFlatTheme& theme, TWinCanvas& canvas, TSender sender, QImage& bitmap, const TRect& r,
               const TGlyphState& state);

// The raised box of a selected menu-bar item or a pressed drop-down tool
// button, with its shadow at the right.
void DrawTopMenuItem(const TFlatTheme& theme, TWinCanvas& canvas, TSender sender, bool rightToLeft, TColor backColor,
                     const TRect& r);

// Text colour on a selected menu-bar item.
TColor TopMenuFontColor(const TFlatTheme& theme, TColor color);

void DrawGradient(const TFlatTheme& theme, TWinCanvas& canvas, const TRect& r, bool rightToLeft);

// Pixel effects; a glyph's transparent pixels (alpha 0) stay transparent.
void DimBitmap(QImage& bitmap, int percentage);
void GrayBitmap(QImage& bitmap, int v);
void DrawBitmapShadow(const QImage& bitmap, TWinCanvas& canvas, int x, int y, TColor color);

// A glyph as the painters change it: 32-bit with alpha.
QImage GlyphImage(const QImage& source);

// The icon has an image of its own for the mode and state: one it was
// given; a disabled image always, since Qt derives one for every icon.
// A button's disabled, hot (or held) and down glyphs are its icon's modes.
bool HasOwnImage(const QIcon& icon, QIcon::Mode mode, QIcon::State state);
