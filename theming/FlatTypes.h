#pragma once
// The kinds the flat style knows: parents whose controls it may theme
// (TFlatContainer) and the menus, bars and controls it themes
// (TFlatControl), each kept as a set of bits in ordinal order; colours as
// the component stores them; the special Tag values.
#include <cstdint>

enum TFlatContainer : uint8_t {
    fccForm,
    fccFrame,
    fccToolbar,
    fccCoolbar,
    fccControlbar,
    fccPanel,
    fccScrollBox,
    fccGroupBox,
    fccTabSheet,
    fccPageScroller,
};
using TFlatContainers = uint16_t;
constexpr TFlatContainers kAllFlatContainers = 0x03FF;

enum TFlatControl : uint8_t {
    fcMainMenu,
    fcPopupMenu,
    fcToolbar,
    fcControlbar,
    fcCombo,
    fcListBox,
    fcEdit,
    fcMaskEdit,
    fcMemo,
    fcRichEdit,
    fcCheckBox,
    fcRadioButton,
    fcButton,
    fcBitBtn,
    fcSpeedButton,
    fcPanel,
    fcGroupBox,
};
using TFlatControls = uint32_t;
constexpr TFlatControls kAllFlatControls = 0x1FFFF;

constexpr uint32_t Bit(int member) { return 1u << member; }
constexpr bool Has(uint32_t set, int member) { return (set & Bit(member)) != 0; }

// A colour as the component's properties hold it: 0x00RRGGBB, or a system
// colour (kSystemColorFlag plus its index in SystemColors.h), which is
// resolved from the application palette when it is used.
using TColor = uint32_t;
constexpr TColor kSystemColorFlag = 0x80000000u;

// Tag values read by the flat style (the Tag of a Qt object is its
// dynamic property "Tag").
constexpr int kTagNotFlat = 999;        // left out of the flat style
constexpr int kTagParentTint = 1000;    // button faces tinted from the parent colour
constexpr int kTagNoEdges = 1001;       // bit buttons: no edge lines
constexpr int kTagCaptionLeft = 1002;   // bit buttons: caption at the left

// Where a bit or speed button shows its glyph against its caption: the
// dynamic property "Layout" of the button (its ordinal), and the room
// between them, its dynamic property "Spacing" (4 without one, the
// buttons' default).
enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
constexpr int kDefaultSpacing = 4;
