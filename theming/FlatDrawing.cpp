/*
 * Paints menu items and tool button items: it recolours glyph images pixel by pixel, draws item
 * text in its disabled, selected, default and shortcut forms, places a glyph with its hot offset
 * and shadow, and draws the selected top menu box and the icon column gradient. Colours and sizes
 * come from the TFlatTheme, and all drawing goes through TWinCanvas. The pixel walkers read scan
 * lines as QRgb, so they expect the premultiplied ARGB32 images that GlyphImage makes. DrawGlyph
 * changes the bitmap it is given.
 */
#include "theming/FlatDrawing.h"

#include "theming/ColorFunctions.h"
#include "theming/FlatTheme.h"
#include "theming/SystemColors.h"

#include <functional>

namespace {

// Visits the glyph's visible pixels row by row; a pixel equal to the
// previous one reuses its result.
void MapPixels(QImage& bitmap, const std::function<TColor(TColor)>& change) {
    // The last input pixel and its result are cached, so a run of equal pixels calls change only
    // once.
    QRgb lastIn = 0, lastOut = 0;
    bool haveLast = false;
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb in = line[x];
            // Fully transparent pixels are left as they are.
            if (qAlpha(in) == 0) continue;
            if (!haveLast || in != lastIn) {
                // The pixel is unpremultiplied first, so change sees the true colour. The result
                // is premultiplied again with the original alpha, which keeps the glyph's
                // transparency.
                const QColor c = QColor::fromRgba(qUnpremultiply(in));
                const TColor out = change(FromQColor(c));
                lastOut = qPremultiply(qRgba(Red(out), Green(out), Blue(out), qAlpha(in)));
                lastIn = in;
                haveLast = true;
            }
            line[x] = lastOut;
        }
    }
}

}  // namespace

// Produces the format that MapPixels and DrawBitmapShadow read row by row.
QImage GlyphImage(const QImage& source) { return source.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// A non-null icon always counts for the Disabled mode. Other modes count only when sizes exist for
// that mode and state.
bool HasOwnImage(const QIcon& icon, QIcon::Mode mode, QIcon::State state) {
    if (icon.isNull()) return false;
    return mode == QIcon::Disabled || !icon.availableSizes(mode, state).isEmpty();
}

void DimBitmap(QImage& bitmap, int percentage) {
    // Only the top is clamped: a value above 100 becomes 100.
    percentage = std::min(percentage, 100);
    MapPixels(bitmap, [percentage](TColor c) { return LightenColor(c, percentage); });
}

void GrayBitmap(QImage& bitmap, int v) {
    MapPixels(bitmap, [v](TColor c) { return GrayColor(c, v); });
}

// Each pixel that is not fully transparent becomes one solid pixel of color, offset by (x, y).
void DrawBitmapShadow(const QImage& bitmap, TWinCanvas& canvas, int x, int y, TColor color) {
    for (int j = 0; j < bitmap.height(); ++j) {
        const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(j));
        for (int i = 0; i < bitmap.width(); ++i)
            if (qAlpha(line[i]) != 0) canvas.SetPixel(x + i, y + j, color);
    }
}

// The colour is chosen in steps: the item's font colour, then the select font colour if the item
// is selected, then the disabled colour, which overrides both.
void DrawItemText(const TFlatTheme& theme, TWinCanvas& canvas, TSender sender, const TItemText& item, TRect r) {
    const TFlatPalette& pal = theme.Palette();
    TColor c = item.FontColor;
    canvas.Font = item.Font;
    if (item.Selected) c = pal.SelectFont;
    if (!item.Enabled) {
        c = pal.Disabled;
        if (sender == TSender::ToolButton) {
            // The text alone, on a box of the brush colour that it cannot
            // leave.
            r.Top += (r.Height() - canvas.TextHeight("W")) / 2;
            canvas.FillRect(r, canvas.Brush);
            canvas.Painter().save();
            canvas.Painter().setClipRect(r.ToQRect(), Qt::IntersectClip);
            canvas.FontColor = c;
            canvas.DrawText(item.Text, r, item.Format | DT_VCENTER);
            canvas.Painter().restore();
            return;
        }
    }
    // A selected menu bar item under system colours takes a font colour chosen from the icon
    // background.
    if (item.Selected && item.MenuBarItem && theme.UseSystemColors()) c = TopMenuFontColor(theme, pal.IconBack);
    canvas.FontColor = c;
    // A default item is drawn first as four copies offset by one or two pixels. Each copy's colour
    // is the canvas pixel at its corner, read just before that copy is drawn and darkened by 30,
    // 30, 40 or 60. The main text is then drawn over them in c.
    if (item.Enabled && item.Default) {
        struct TCopy {
            TRect R;
            int V;
        };
        const TCopy copies[] = {{{r.Left + 1, r.Top, r.Right, r.Bottom}, 30},
                                {{r.Left + 1, r.Top + 2, r.Right + 1, r.Bottom}, 30},
                                {{r.Left, r.Top + 1, r.Right, r.Bottom}, 40},
                                {{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom}, 60}};
        for (const TCopy& copy : copies) {
            canvas.FontColor = DarkenColor(canvas.Pixel(copy.R.Left, copy.R.Top), copy.V);
            canvas.DrawText(item.Text, copy.R, item.Format);
        }
        canvas.FontColor = c;
    }
    canvas.DrawText(item.Text, r, item.Format);
    if (item.ShortCut.isEmpty()) return;
    // The shortcut goes on the side opposite the reading start, 10 pixels in from the edge, with a
    // trailing space.
    const QString shortCut = item.ShortCut + " ";
    if (item.RightToLeft)
        canvas.DrawText(shortCut, {r.Left + 10, r.Top, r.Right, r.Bottom}, DT_LEFT);
    else
        canvas.DrawText(shortCut, {r.Left, r.Top, r.Right - 10, r.Bottom}, DT_RIGHT);
}

void DrawGlyph(const TFlatTheme& theme, TWinCanvas& canvas, TSender sender, QImage& bitmap, const TRect& r,
               const TGlyphState& s) {
    const int gw = bitmap.width();
    if (bitmap.isNull() || gw <= 0) return;
    // Menu items move down two more pixels. A glyph narrower than IconWidth is centred in the icon
    // column: for example, IconWidth 20 and width 16 give x + 1. A wider glyph sits 2 pixels in
    // from the reading-start edge.
    int x = r.Left, y = r.Top + 1;
    if (sender == TSender::MenuItem) {
        y += 2;
        if (gw < theme.IconWidth)
            x += (theme.IconWidth - gw) / 2 - 1;
        else
            x = s.RightToLeft ? r.Right - gw - 2 : r.Left + 2;
    }
    if (s.MenuBarItem) x = s.RightToLeft ? r.Right - gw - 5 : r.Left + 1;
    // A hot, enabled, unpressed glyph lifts up and to the left: two up on a menu bar, one up
    // elsewhere, and not at all when checked off the bar.
    if (s.Hot && s.MenuBarItem && s.Enabled && !s.Pressed) {
        x -= 1;
        y -= 2;
    } else if (s.Hot && !s.MenuBarItem && s.Enabled && !s.Checked && !s.Pressed) {
        x -= 1;
        y -= 1;
    }
    // Idle glyphs are dimmed only in high colour. Disabled glyphs are grayed and then lightened by
    // 40.
    if (!s.Hot && s.Enabled && !s.Checked && theme.IsHighColor()) DimBitmap(bitmap, theme.DimLevel);
    if (!s.Enabled) {
        GrayBitmap(bitmap, theme.GrayLevel);
        DimBitmap(bitmap, 40);
    }
    if (s.Hot && s.Enabled && !s.Checked) {
        const TColor shade = theme.IsHighColor() && !theme.UseSystemColors() && sender == TSender::ToolButton
                                 ? LightenColor(theme.SelectColor, 68)
                                 : theme.Palette().Select;
        // The shadow is drawn before the glyph, offset by 2 pixels down and right, so the glyph
        // covers all of it except its lower right edge.
        DrawBitmapShadow(bitmap, canvas, x + 2, y + 2, DarkenColor(shade, 50));
    }
    canvas.Draw(x, y, bitmap);
}

void DrawTopMenuItem(const TFlatTheme& theme, TWinCanvas& canvas, TSender sender, bool rightToLeft, TColor backColor,
                     const TRect& r) {
    const TFlatPalette& pal = theme.Palette();
    const int x1 = r.Left, x2 = r.Right, t = r.Top, b = r.Bottom;
    // The border leaves the bottom open. In high colour, a left-to-right menu item gets a 7-pixel
    // strip at the right drawn as graded shadow bands. Other items get a 2-pixel strip darkened by
    // 70, whose top two rows keep backColor.
    canvas.FillRect(r, pal.Select);
    canvas.Pen = pal.SelectBorder;
    if (!rightToLeft && theme.IsHighColor() && sender == TSender::MenuItem) {
        canvas.Polyline({{x1, b - 1}, {x1, t}, {x2 - 8, t}, {x2 - 8, b}});
        const TColor m = pal.MenuBar;
        canvas.FillRect({x2 - 7, t, x2, b}, DarkenColor(m, 10));
        canvas.FillRect({x2 - 7, t + 3, x2 - 2, b}, DarkenColor(m, 30));
        canvas.FillRect({x2 - 7, t + 5, x2 - 3, b}, DarkenColor(m, 60));
        canvas.FillRect({x2 - 7, t + 6, x2 - 5, b}, DarkenColor(m, 100));
        canvas.Pen = m;
        canvas.Polyline({{x2 - 5, t + 1}, {x2 - 1, t + 1}, {x2 - 1, t + 6}});
        canvas.Polyline({{x2 - 3, t + 2}, {x2 - 2, t + 2}, {x2 - 2, t + 3}, {x2 - 3, t + 3}});
        canvas.Pen = DarkenColor(m, 10);
        canvas.Polyline({{x2 - 6, t + 3}, {x2 - 3, t + 3}, {x2 - 3, t + 6}, {x2 - 4, t + 6}, {x2 - 4, t + 3}});
        canvas.Pen = DarkenColor(m, 30);
        canvas.Polyline({{x2 - 5, t + 5}, {x2 - 4, t + 5}, {x2 - 4, t + 9}});
        canvas.Pen = DarkenColor(m, 40);
        canvas.Line({x2 - 6, t + 5}, {x2 - 6, t + 7});
    } else {
        canvas.Polyline({{x1, b - 1}, {x1, t}, {x2 - 3, t}, {x2 - 3, b}});
        canvas.FillRect({x2 - 2, t + 2, x2, b}, DarkenColor(backColor, 70));
        canvas.FillRect({x2 - 2, t, x2, t + 2}, backColor);
    }
}

TColor TopMenuFontColor(const TFlatTheme& theme, TColor color) {
    const TColor c = ColorToRGB(color);
    // A colour counts as light when the mean of red and blue is above 150 or green is above 200.
    // For example, (40, 60, 200) gives a mean of 120 and a green of 60, so it returns the colour
    // lightened by 90.
    const int a = (Red(c) + Blue(c)) / 2;
    return a > 150 || Green(c) > 200 ? theme.FontColor : LightenColor(c, 90);
}

// Each column is one level lighter than the one before it, or three levels lighter inside the icon
// zone, up to a cap of 96. When the cap is reached, the rest is filled in one rectangle. For
// example, left to right with IconWidth 20: the column at Left gets level 1, the 24 zone columns
// bring it to 73, and 23 more columns reach 96, so the fill starts at Left + 48.
void DrawGradient(const TFlatTheme& theme, TWinCanvas& canvas, const TRect& r, bool rightToLeft) {
    const TColor iconBack = theme.Palette().IconBack;
    int level = 0;
    const auto column = [&](int x, bool iconZone) {
        if (level >= 96) return false;
        level = std::min(level + (iconZone ? 3 : 1), 96);
        canvas.FillRect({x, r.Top, x + 1, r.Bottom}, LightenColor(iconBack, level));
        return true;
    };
    if (!rightToLeft) {
        for (int x = r.Left; x <= r.Right; ++x)
            if (!column(x, r.Left < x && x < r.Left + theme.IconWidth + 5)) {
                canvas.FillRect({x, r.Top, r.Right + 1, r.Bottom}, LightenColor(iconBack, level));
                break;
            }
    } else {
        // Right to left, the walk runs from Right - 1 down to Left - 1, and the final fill covers
        // Left - 1 through x.
        for (int x = r.Right - 1; x >= r.Left - 1; --x)
            if (!column(x, r.Right - theme.IconWidth + 5 < x && x < r.Right)) {
                canvas.FillRect({r.Left - 1, r.Top, x + 1, r.Bottom}, LightenColor(iconBack, level));
                break;
            }
    }
}
