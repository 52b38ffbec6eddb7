/*
 * Builds the flat palette in two passes. The first takes the property colours and picks the
 * select, checked-area, border and shadow entries by screen depth: tints from LightenColor and
 * DarkenColor on a high-colour screen, fixed colours otherwise. The second, with UseSystemColors,
 * has TakeSystemColors overwrite every entry except MenuBorder and MenuShadow.
 */
#include "theming/FlatPalette.h"

#include "theming/ColorFunctions.h"
#include "theming/SystemColors.h"

namespace {

// With UseSystemColors the palette follows the system colours; MenuBorder
// and MenuShadow keep their values.
void TakeSystemColors(TFlatPalette& p, TColor fontColor, bool highColor) {
    // The selected text takes FontColor here, not SelectFontColor.
    p.SelectFont = fontColor;
    p.SelectBorder = clHighlight;
    p.MenuBar = clBtnFace;
    p.Checked = clHighlight;
    if (highColor) {
        p.MenuBack = LightenColor(clBtnFace, 86);
        p.IconBack = LightenColor(clBtnFace, 16);
        p.Select = LightenColor(clHighlight, 68);
        p.Disabled = LightenColor(clBtnShadow, 10);
        p.Separator = LightenColor(clBtnShadow, 25);
        p.CheckedArea = LightenColor(clHighlight, 80);
        p.CheckedAreaSelected = LightenColor(clHighlight, 50);
    } else {
        p.MenuBack = clWhite;
        p.IconBack = clBtnFace;
        p.Select = clWhite;
        p.Disabled = clBtnShadow;
        p.Separator = clBtnShadow;
        p.CheckedArea = clWhite;
        p.CheckedAreaSelected = clWhite;
    }
}

}  // namespace

TFlatPalette BuildFlatPalette(const TPaletteInputs& in, bool highColor) {
    TFlatPalette p;
    p.MenuBack = in.Color;
    p.IconBack = in.IconBackColor;
    if (highColor) {
        if (in.UseDimColor) {
            p.Select = LightenColor(in.SelectColor, 68);
            p.CheckedArea = LightenColor(in.SelectColor, 80);
            p.CheckedAreaSelected = LightenColor(in.SelectColor, 50);
        } else {
            // Without UseDimColor, the selected item and both checked areas share the plain select
            // colour.
            p.Select = p.CheckedArea = p.CheckedAreaSelected = in.SelectColor;
        }
        p.MenuBorder = DarkenColor(clBtnFace, 90);
        p.MenuShadow = DarkenColor(clBtnFace, 76);
    } else {
        p.Select = in.SelectColor;
        p.CheckedArea = clWhite;
        p.CheckedAreaSelected = 0xC0C0C0;
        // On a low-colour screen, border and shadow are the same colour.
        p.MenuBorder = p.MenuShadow = clBtnShadow;
    }
    p.SelectBorder = in.SelectBorderColor;
    p.SelectFont = in.SelectFontColor;
    p.MenuBar = in.MenuBarColor;
    p.Disabled = in.DisabledColor;
    p.Checked = in.CheckedColor;
    p.Separator = in.SeparatorColor;
    // This runs last, so the system colours replace the property colours set above.
    if (in.UseSystemColors) TakeSystemColors(p, in.FontColor, highColor);
    return p;
}
