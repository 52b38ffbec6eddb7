// The colour functions and the working palette, against colours worked out
// by hand for the classic Windows system colours.
#include "tests/theming/ThemingTestSupport.h"
#include "theming/ColorFunctions.h"
#include "theming/FlatPalette.h"

namespace {

class ColorFunctions : public ThemingTest {};

TEST_F(ColorFunctions, DarkenLightenGray) {
    struct Case {
        const char* what;
        TColor actual;
        TColor expected;
    };
    // Gray worked example: the channels of 0x0A246A are 10, 36 and 106. Their mean, truncated, is
    // 50, and adding 10 gives 60, which is 0x3C. For white the result would be 255 + 10 = 265,
    // which is cut to 240 (0xF0). Lighten by 50 moves each channel halfway to 255 and rounds
    // halves to even: 132.5→132, 145.5→146, 180.5→180, which gives 0x8492B4.
    const Case cases[] = {
        {"darken: green two steps less", DarkenColor(0x0A246A, 30), 0x00084C},
        {"darken clamps at 0 and 255", DarkenColor(0xFFFFFF, 0), 0xFFFFFF},
        {"darken a system colour", DarkenColor(clBtnFace, 90), 0x7A786E},
        {"lighten rounds half to even (122.5, 109.5, 74.5)", LightenColor(0x0A246A, 50), 0x8492B4},
        {"lighten 68", LightenColor(clHighlight, 68), 0xB1B9CF},
        {"lighten cuts the percentage at 100", LightenColor(0x123456, 250), 0xFFFFFF},
        {"lighten by 0 keeps the colour", LightenColor(0x123456, 0), 0x123456},
        {"gray: mean plus V", GrayColor(0x0A246A, 10), 0x3C3C3C},
        {"gray is cut at 240", GrayColor(0xFFFFFF, 10), 0xF0F0F0},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(c.actual), Hex(c.expected)) << c.what;
}

// The system colour constants resolve through ColorToRGB to the fixed application palette. A plain
// RGB value passes through unchanged.
TEST_F(ColorFunctions, SystemColorsComeFromTheApplicationPalette) {
    EXPECT_COLOR(ColorToRGB(clBtnFace), kBtnFace);
    EXPECT_COLOR(ColorToRGB(clHighlight), kHighlight);
    EXPECT_COLOR(ColorToRGB(clBtnShadow), kBtnShadow);
    EXPECT_COLOR(ColorToRGB(clWindow), kWindow);
    EXPECT_COLOR(ColorToRGB(0x123456), 0x123456);
}

// Every colour input is a system colour, so the palette built from these depends only on the fixed
// palette and the screen-depth flag.
TPaletteInputs Properties() {
    TPaletteInputs in;
    in.Color = in.IconBackColor = in.MenuBarColor = in.SeparatorColor = clBtnFace;
    in.SelectColor = in.SelectBorderColor = in.CheckedColor = clHighlight;
    in.SelectFontColor = in.FontColor = clWindowText;
    in.DisabledColor = clInactiveCaption;
    return in;
}

// The fields follow the order in which ExpectPalette checks them, and the tests' brace lists give
// expected colours in this same order.
struct TExpected {
    TColor MenuBack, IconBack, Select, SelectBorder, SelectFont, CheckedArea, CheckedAreaSelected, Checked, MenuBar,
        Disabled, Separator, MenuBorder, MenuShadow;
};

// Each palette entry is resolved through ColorToRGB, so system colour constants held in the
// palette compare as RGB values.
void ExpectPalette(const TFlatPalette& p, const TExpected& e) {
    EXPECT_COLOR(ColorToRGB(p.MenuBack), e.MenuBack);
    EXPECT_COLOR(ColorToRGB(p.IconBack), e.IconBack);
    EXPECT_COLOR(ColorToRGB(p.Select), e.Select);
    EXPECT_COLOR(ColorToRGB(p.SelectBorder), e.SelectBorder);
    EXPECT_COLOR(ColorToRGB(p.SelectFont), e.SelectFont);
    EXPECT_COLOR(ColorToRGB(p.CheckedArea), e.CheckedArea);
    EXPECT_COLOR(ColorToRGB(p.CheckedAreaSelected), e.CheckedAreaSelected);
    EXPECT_COLOR(ColorToRGB(p.Checked), e.Checked);
    EXPECT_COLOR(ColorToRGB(p.MenuBar), e.MenuBar);
    EXPECT_COLOR(ColorToRGB(p.Disabled), e.Disabled);
    EXPECT_COLOR(ColorToRGB(p.Separator), e.Separator);
    EXPECT_COLOR(ColorToRGB(p.MenuBorder), e.MenuBorder);
    EXPECT_COLOR(ColorToRGB(p.MenuShadow), e.MenuShadow);
}

TEST_F(ColorFunctions, PaletteFromSystemColorsOnAHighColourScreen) {
    // On a high-colour screen the entries are derived shades: Select is LightenColor(highlight,
    // 68) = 0xB1B9CF, and MenuBorder is DarkenColor(btn face, 90) = 0x7A786E, both shown in the
    // first test.
    ExpectPalette(BuildFlatPalette(Properties(), true),
                  {0xF9F8F7, 0xDBD8D1, 0xB1B9CF, kHighlight, kWindowText, 0xCED3E1, 0x8492B4, kHighlight, kBtnFace,
                   0x8D8D8D, 0xA0A0A0, 0x7A786E, 0x88867C});
}

TEST_F(ColorFunctions, PaletteFromSystemColorsOnALowColourScreen) {
    // On a low-colour screen no shades are derived, and every entry is a plain system colour.
    ExpectPalette(BuildFlatPalette(Properties(), false),
                  {kWindow, kBtnFace, kWindow, kHighlight, kWindowText, kWindow, kWindow, kHighlight, kBtnFace,
                   kBtnShadow, kBtnShadow, kBtnShadow, kBtnShadow});
}

TEST_F(ColorFunctions, PaletteFromTheColourProperties) {
    TPaletteInputs in = Properties();
    in.UseSystemColors = false;
    in.UseDimColor = true;
    in.Color = 0x102030;
    in.SelectFontColor = 0x0000FF;
    // Dimmed selection colours on a high-colour screen.
    ExpectPalette(BuildFlatPalette(in, true),
                  {0x102030, kBtnFace, 0xB1B9CF, kHighlight, 0x0000FF, 0xCED3E1, 0x8492B4, kHighlight, kBtnFace,
                   kBtnShadow, kBtnFace, 0x7A786E, 0x88867C});
    // Without dimming the three are the selection colour itself.
    in.UseDimColor = false;
    const TFlatPalette plain = BuildFlatPalette(in, true);
    EXPECT_COLOR(ColorToRGB(plain.Select), kHighlight);
    EXPECT_COLOR(ColorToRGB(plain.CheckedArea), kHighlight);
    EXPECT_COLOR(ColorToRGB(plain.CheckedAreaSelected), kHighlight);
    // A low-colour screen: white and silver boxes, borders in the shadow.
    const TFlatPalette low = BuildFlatPalette(in, false);
    EXPECT_COLOR(ColorToRGB(low.CheckedArea), 0xFFFFFF);
    EXPECT_COLOR(ColorToRGB(low.CheckedAreaSelected), 0xC0C0C0);
    EXPECT_COLOR(ColorToRGB(low.MenuBorder), kBtnShadow);
}

TEST_F(ColorFunctions, ThePaletteIsFixedAtCreation) {
    QWidget form;
    TFlatTheme theme(&form);
    // The palette is read once here. Changing Color and UseDimColor afterwards leaves Palette()
    // unchanged.
    const TColor before = ColorToRGB(theme.Palette().MenuBack);
    theme.Color = 0x00FF00;
    theme.UseDimColor = true;
    EXPECT_COLOR(ColorToRGB(theme.Palette().MenuBack), before);
    // The default theme's MenuBack equals the high-colour system palette's value, so the test
    // environment counts as a high-colour screen.
    EXPECT_COLOR(before, 0xF9F8F7);
}

}  // namespace
