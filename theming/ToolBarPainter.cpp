/*
 * Paints themed tool bars. ToolBarDrawButton lays down each tool button in order: band background,
 * state fill and frame, menu-button box, drop-down arrow, glyph, caption. Separators and the bands
 * of control bars with their grip lines are painted too. Colours come from the theme's palette and
 * the bar's own colour, lightened on high-colour screens.
 */
#include "theming/ToolBarPainter.h"

#include "theming/ColorFunctions.h"
#include "theming/FlatDrawing.h"
#include "theming/FlatTheme.h"
#include "theming/SystemColors.h"

#include <cmath>

namespace {

// Width of a drop-down button's arrow part; the frame is split there into two boxes.
constexpr int kDropDownArrowPart = 13;

// The bar colour, lightened by 16 on high-colour screens, is the background of buttons and
// separators.
TColor BandColor(TColor barColor, bool highColor) { return highColor ? LightenColor(barColor, 16) : barColor; }

void DrawButtonFrame(TWinCanvas& canvas, const TToolButtonInfo& b, TColor color) {
    canvas.Pen = color;
    const auto box = [&canvas](int l, int t, int r, int bottom) {
        canvas.Polyline({{l, t}, {r, t}, {r, bottom}, {l, bottom}, {l, t}});
    };
    // The frame starts one pixel below the button's top and stops one pixel short of its right and
    // bottom.
    const int l = b.R.Left, t = b.R.Top + 1, r = b.R.Right - 1, bottom = b.R.Bottom - 1;
    if (b.Style == TToolButtonStyle::DropDown) {
        box(l, t, r - kDropDownArrowPart, bottom);
        box(r - kDropDownArrowPart, t, r, bottom);
    } else {
        box(l, t, r, bottom);
    }
}

// The hot image wins when the button is hot and has one, then the disabled image when the button
// is disabled and has one, else the normal image.
const QImage& ChosenImage(const TToolButtonInfo& b, unsigned state) {
    if ((state & cdsHot) && !b.HotImage.isNull()) return b.HotImage;
    if ((state & cdsDisabled) && !b.DisabledImage.isNull()) return b.DisabledImage;
    return b.Image;
}

}  // namespace

// A downward-pointing triangle three rows tall with (x, y) at its top-left; each row is one pixel
// narrower at both ends.
void DrawArrow(TWinCanvas& canvas, int x, int y) {
    canvas.Line({x, y}, {x + 5, y});
    canvas.Line({x + 1, y + 1}, {x + 4, y + 1});
    canvas.Line({x + 2, y + 2}, {x + 3, y + 2});
}

void ToolBarDrawButton(const TFlatTheme& theme, TWinCanvas& canvas, const TToolBarInfo& bar,
                       const TToolButtonInfo& b, unsigned state) {
    const TFlatPalette& pal = theme.Palette();
    // With its own colours on a high-colour screen, the hot fill is SelectColor lightened by 68;
    // otherwise it is the palette's select colour.
    const TColor hotFill =
        theme.IsHighColor() && !theme.UseSystemColors() ? LightenColor(theme.SelectColor, 68) : pal.Select;
    if (!bar.Transparent) canvas.FillRect(b.R, BandColor(bar.Color, theme.IsHighColor()));
    bool filled = false, framed = false;
    TColor brush = 0;
    // A hot button that is checked, down or pressed takes the selected checked fill. Hot and
    // checked buttons get a frame, while an indeterminate one gets only the hot fill.
    if (state & cdsHot) {
        brush = (state & cdsChecked) || b.Down || (state & cdsSelected) ? pal.CheckedAreaSelected : hotFill;
        filled = framed = true;
    } else if (state & cdsChecked) {
        brush = pal.CheckedArea;
        filled = framed = true;
    } else if (state & cdsIndeterminate) {
        brush = hotFill;
        filled = true;
    } else if (b.HasMenuItem && state == cdsChecked) {
        brush = bar.Color;
        filled = !bar.Transparent;
    }
    TRect br = b.R;
    br.Top += 1;
    // Fills start one pixel below the top, as the frame does.
    if (filled) canvas.FillRect(br, brush);
    if (framed) DrawButtonFrame(canvas, b, pal.SelectBorder);
    // A pressed button with a menu item or drop-down menu gets the raised top-menu box in the bar
    // colour, like a menu-bar item.
    if ((b.HasMenuItem || b.HasDropdownMenu) && (state & cdsSelected))
        DrawTopMenuItem(theme, canvas, TSender::ToolButton, false, bar.Color, br);
    br = b.R;
    if (b.Style == TToolButtonStyle::DropDown) {
        canvas.Pen = clBlack;
        // The arrow sits 10 pixels from the right edge, centred vertically.
        DrawArrow(canvas, b.R.Right - 10, b.R.Top + (b.R.Height() - 3) / 2 + 1);
    }
    QImage glyph = ChosenImage(b, state).isNull() ? QImage() : GlyphImage(ChosenImage(b, state));
    const int gw = glyph.isNull() ? 0 : glyph.width();
    if (!glyph.isNull()) {
        // On drop-down buttons the glyph leaves 12 pixels for the arrow. It sits 3 pixels from the
        // reading-start side on list bars and is centred otherwise; its rectangle starts 2 pixels
        // down and is the glyph's height plus 6.
        if (b.Style == TToolButtonStyle::DropDown) br.Right -= 12;
        if (bar.List)
            br.Left = b.RightToLeft ? br.Right - 3 - gw : br.Left + 3;
        else
            br.Left = int(std::nearbyint(br.Left + (br.Width() - gw) / 2.0));
        br.Top += 2;
        br.Bottom = br.Top + glyph.height() + 6;
        TGlyphState s;
        s.Hot = state & cdsHot;
        s.Pressed = state & cdsSelected;
        s.Enabled = b.Enabled;
        s.Checked = state & cdsChecked;
        DrawGlyph(theme, canvas, TSender::ToolButton, glyph, br, s);
    }
    if (!bar.ShowCaptions) return;
    br = b.R;
    if (b.Style == TToolButtonStyle::DropDown) br.Right -= 12;
    TItemText t;
    t.Text = b.Caption;
    t.Font = theme.Font();
    t.FontColor = theme.FontColor;
    canvas.Font = t.Font;
    // Without List, the caption takes a centred strip at the bottom as high as its text plus 6.
    // With List, it is centred vertically 6 pixels past the glyph, or in right-to-left layout with
    // gw + 7 taken off the right.
    if (!bar.List) {
        t.Format = DT_CENTER;
        br.Top = br.Bottom - canvas.TextHeight(b.Caption) - 6;
    } else {
        t.Format = DT_VCENTER;
        if (b.RightToLeft) {
            t.Format |= DT_RIGHT;
            br.Right -= gw + 7;
        } else if (gw > 0) {
            br.Left += gw + 6;
        }
    }
    // Buttons with a menu item always centre their caption, dropping the vertical centring and
    // right alignment set above.
    if (b.HasMenuItem) t.Format = DT_CENTER;
    if (b.RightToLeft) t.Format |= DT_RTLREADING;
    // A down, disabled button draws its caption one pixel inset on every side.
    if (b.Down && !b.Enabled) br = br.Inflated(-1);
    t.Selected = state & cdsSelected;
    t.Enabled = b.Enabled;
    t.MenuBarItem = b.HasMenuItem;
    t.RightToLeft = b.RightToLeft;
    DrawItemText(theme, canvas, TSender::ToolButton, t, br);
}

// Separators get the same background as buttons. Only a tag above 0 adds the vertical line, at the
// middle, in the bar colour darkened by 30.
void DrawToolBarSeparator(TWinCanvas& canvas, const TToolBarInfo& bar, const TRect& bounds, int tag, bool highColor) {
    if (!bar.Transparent) canvas.FillRect(bounds, BandColor(bar.Color, highColor));
    if (tag <= 0) return;
    const int x = bounds.Left + bounds.Width() / 2;
    canvas.Pen = DarkenColor(bar.Color, 30);
    canvas.Line({x, bounds.Top + 2}, {x, bounds.Bottom - 1});
}

void ControlBarPaint(const TFlatTheme& theme, TWinCanvas& canvas, TColor barColor, const TRect& band) {
    canvas.FillRect(band, theme.IsHighColor() ? LightenColor(barColor, 6) : barColor);
    int v = 30;
    for (int y = band.Top + 5; y <= band.Bottom - 5; ++y) {
        if (y % 2 != 0) continue;
        canvas.Pen = DarkenColor(barColor, v);
        canvas.Line({band.Left + 3, y}, {band.Left + 6, y});
        v += 7;
    }
}
