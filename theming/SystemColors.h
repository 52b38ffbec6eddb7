#pragma once
// The system colours the flat style reads (clBtnFace, clHighlight, ...),
// taken from the application palette through one table, so that tests can
// fix them by setting the palette; and the one system metric it needs.
#include "theming/FlatTypes.h"

#include <QColor>

enum TSystemColor : uint8_t {
    scBtnFace,
    scHighlight,
    scBtnShadow,
    scWindow,
    scWindowText,
    scInactiveCaption,
};

constexpr TColor clBtnFace = kSystemColorFlag | scBtnFace;
constexpr TColor clHighlight = kSystemColorFlag | scHighlight;
constexpr TColor clBtnShadow = kSystemColorFlag | scBtnShadow;
constexpr TColor clWindow = kSystemColorFlag | scWindow;
constexpr TColor clWindowText = kSystemColorFlag | scWindowText;
constexpr TColor clInactiveCaption = kSystemColorFlag | scInactiveCaption;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// The RGB value (0x00RRGGBB) of a colour; a system colour is looked up in
// the application palette.
TColor ColorToRGB(TColor color);

inline QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
inline TColor FromQColor(const QColor& c) { return (TColor(c.red()) << 16) | (TColor(c.green()) << 8) | TColor(c.blue()); }

// Width of the box of a check box, the circle of a radio button and the
// button of a combo box: the scroll-thumb width of Windows at 96 dpi
// (SM_CXHTHUMB), which the flat boxes are sized by.
constexpr int kThumbWidth = 16;

// The screen shows at least 16 bits per pixel.
bool ScreenIsHighColor();
