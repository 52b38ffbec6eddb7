#pragma once
// Paints the buttons of themed tool bars completely (flat fill, frame,
// drop-down arrow, glyph, caption) and the bands of control bars (a flat
// fill and a grip).
#include "theming/FlatTypes.h"
#include "theming/WinCanvas.h"

#include <QImage>
#include <QString>

class TFlatTheme;

// Custom-draw state flags of a tool button.
enum TCustomDrawState : unsigned {
    cdsSelected = 0x01,
    cdsDisabled = 0x04,
    cdsChecked = 0x08,
    cdsHot = 0x40,
    cdsIndeterminate = 0x100,
};

enum class TToolButtonStyle : uint8_t { Button, Check, DropDown };

struct TToolBarInfo {
    TColor Color = 0;
    bool Transparent = false;
    bool ShowCaptions = false;
    bool List = false;  // captions beside the glyphs
};

struct TToolButtonInfo {
    TRect R;  // bounds in the tool bar
    TToolButtonStyle Style = TToolButtonStyle::Button;
    bool Down = false;
    bool HasMenuItem = false;
    bool HasDropdownMenu = false;
    bool Enabled = true;
    bool RightToLeft = false;
    QString Caption;
    // The images that exist for the button (null where none does).
    QImage Image;
    QImage HotImage;
    QImage DisabledImage;
};

void ToolBarDrawButton(const TFlatTheme& theme, TWinCanvas& canvas, const TToolBarInfo& bar,
                       const TToolButtonInfo& button, unsigned state);

// A separator of a themed tool bar (tool bars send no draw event for
// them): the band colour, and with a Tag above 0 a line at its middle.
void DrawToolBarSeparator(TWinCanvas& canvas, const TToolBarInfo& bar, const TRect& bounds, int tag, bool highColor);

// A band of a control bar: flat fill and a grip of darkening lines.
void ControlBarPaint(const TFlatTheme& theme, TWinCanvas& canvas, TColor barColor, const TRect& band);

// A down arrow of three lines, 5, 3 and 1 pixels long.
void DrawArrow(TWinCanvas& canvas, int x, int y);
