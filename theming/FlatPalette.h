#pragma once
// The working palette of the flat style: thirteen colours every painter
// reads, built once from the component's colour properties (or from the
// system colours) when the component is created.
#include "theming/FlatTypes.h"

struct TFlatPalette {
    TColor MenuBack = 0;
    TColor IconBack = 0;
    TColor Select = 0;
    TColor SelectBorder = 0;
    TColor SelectFont = 0;
    TColor CheckedArea = 0;
    TColor CheckedAreaSelected = 0;
    TColor Checked = 0;
    TColor MenuBar = 0;
    TColor Disabled = 0;
    TColor Separator = 0;
    TColor MenuBorder = 0;
    TColor MenuShadow = 0;
};

// The colour properties the palette is built from.
struct TPaletteInputs {
    TColor Color = 0;
    TColor IconBackColor = 0;
    TColor SelectColor = 0;
    TColor SelectBorderColor = 0;
    TColor SelectFontColor = 0;
    TColor MenuBarColor = 0;
    TColor DisabledColor = 0;
    TColor CheckedColor = 0;
    TColor SeparatorColor = 0;
    TColor FontColor = 0;
    bool UseDimColor = false;
    bool UseSystemColors = true;
};

// Entries are RGB except those copied from properties, which stay as the
// property holds them (a system colour is resolved where it is painted).
TFlatPalette BuildFlatPalette(const TPaletteInputs& in, bool highColor);
