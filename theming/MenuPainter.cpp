/*
 * Measures and paints themed menu items into a TWinCanvas from a TMenuItemInfo and the theme's
 * palette and settings. DrawMenuItem works in a fixed order. LayOut first splits the item
 * rectangle into the icon column, the tick box and the text area. DrawBackground then fills these
 * and paints any selection box, and the tick, the glyph and the caption or separator line go on
 * top. Measuring and drawing both do nothing while the theme is inactive. When DrawMenuBar is set,
 * DrawMenuBarBackground writes the menu-bar colour into the theme's palette, so later readers of
 * MenuBar see that colour.
 */
#include "theming/MenuPainter.h"

#include "theming/ColorFunctions.h"
#include "theming/FlatDrawing.h"
#include "theming/FlatTheme.h"
#include "theming/SystemColors.h"

#include <cmath>

namespace {

// The three areas LayOut derives from an item's rectangle; TickBox is where the check or radio
// mark goes.
struct TItemLayout {
    TRect IconColumn;
    TRect TickBox;
    TRect Text;
};

// The icon column is IconWidth wide at the item's reading-start side. With a glyph, the tick box
// is the column inset by 1 on the left, 2 at top and bottom and 3 on the right; without one, it is
// a centred 10 by 10 square. A glyph wider than the column widens the tick box to the glyph's
// width, towards the text.
TItemLayout LayOut(const TFlatTheme& theme, const TMenuItemInfo& item, const TRect& r, const QImage& glyph) {
    const int iw = theme.IconWidth, gw = glyph.isNull() ? 0 : glyph.width();
    TItemLayout l;
    l.IconColumn = item.RightToLeft ? TRect{r.Right - iw, r.Top, r.Right, r.Bottom} : TRect{r.Left, r.Top, r.Left + iw, r.Bottom};
    const TRect& col = l.IconColumn;
    if (gw > 0) {
        l.TickBox = {col.Left + 1, col.Top + 2, col.Right - 3, col.Bottom - 2};
    } else {
        const int left = col.Left + (col.Width() - 10) / 2, top = col.Top + (col.Height() - 10) / 2;
        l.TickBox = {left, top, left + 10, top + 10};
    }
    if (gw > iw) {
        if (item.RightToLeft)
            l.TickBox.Left = l.TickBox.Right - gw;
        else
            l.TickBox.Right = l.TickBox.Left + gw;
    }
    if (item.MenuBarItem) {
        l.TickBox.Top -= 1;
        l.TickBox.Bottom -= 1;
    }
    // A bar item without a glyph uses the whole rectangle. Otherwise the text starts past the icon
    // column (4 pixels in on bar items), or 4 pixels past the glyph if that reaches further, and
    // bar items then move 5 pixels back. Example: with IconWidth 24, a drop-down item with a
    // 32-wide glyph gets Left = r.Left + 36. The right-to-left branch mirrors this with an 8-pixel
    // gap.
    if (item.MenuBarItem && gw == 0) {
        l.Text = r;
    } else if (!item.RightToLeft) {
        l.Text = {r.Left + (item.MenuBarItem ? 4 : iw), r.Top, r.Right, r.Bottom};
        if (r.Left + gw > l.Text.Left) l.Text.Left = r.Left + gw + 4;
        if (item.MenuBarItem) l.Text.Left -= 5;
    } else {
        l.Text = {r.Left, r.Top, r.Right - (item.MenuBarItem ? 4 : iw), r.Bottom};
        if (r.Right - gw < l.Text.Right) l.Text.Right = r.Right - gw - 8;
        if (item.MenuBarItem) l.Text.Right += 5;
    }
    return l;
}

// With DrawMenuBar off, the palette's MenuBar colour is used as it stands and nothing past the
// item is painted. With it on, the last item also fills the rest of the bar out to BarWidth + 5
// (from x 3 in right-to-left layout), and other right-to-left items extend 7 pixels to the right.
void DrawMenuBarBackground(TFlatTheme& theme, TWinCanvas& canvas, const TMenuItemInfo& item, const TRect& r) {
    TFlatPalette& pal = theme.Palette();
    if (theme.DrawMenuBar) pal.MenuBar = theme.MenuBarColor();
    canvas.FillRect(r, pal.MenuBar);
    if (!theme.DrawMenuBar) return;
    if (item.LastBarItem) {
        const TRect rest = item.RightToLeft ? TRect{3, r.Top, r.Right, r.Bottom} : TRect{r.Left, r.Top, item.BarWidth + 5, r.Bottom};
        canvas.FillRect(rest, pal.MenuBar);
    } else if (item.RightToLeft) {
        canvas.FillRect({r.Left, r.Top, r.Right + 7, r.Bottom}, pal.MenuBar);
    }
}

// Fills the item and its selection box; true when the item counts as
// drawn selected.
bool DrawBackground(TFlatTheme& theme, TWinCanvas& canvas, const TMenuItemInfo& item, const TRect& r,
                    const TRect& iconColumn, bool selected) {
    const TFlatPalette& pal = theme.Palette();
    if (item.MenuBarItem) {
        DrawMenuBarBackground(theme, canvas, item, r);
    } else if (theme.IsHighColor() && theme.Gradient) {
        // The gradient is painted 2 pixels past the item's right edge.
        DrawGradient(theme, canvas, {r.Left, r.Top, r.Right + 2, r.Bottom}, item.RightToLeft);
    } else {
        canvas.FillRect(r, pal.MenuBack);
        canvas.FillRect(iconColumn, pal.IconBack);
    }
    canvas.BrushClear = false;
    // A selected bar item gets the raised top-menu box, and a selected enabled drop-down item gets
    // a bordered selection rectangle, one pixel short at the right with FlatMenu. A selected
    // disabled drop-down item gets no box but still returns true, so its glyph is drawn hot.
    if (selected && theme.DrawSelect) {
        if (item.MenuBarItem) {
            DrawTopMenuItem(theme, canvas, TSender::MenuItem, item.RightToLeft, theme.MenuBarColor(), r);
        } else if (item.Enabled) {
            canvas.Pen = pal.SelectBorder;
            canvas.Brush = pal.Select;
            canvas.Rectangle({r.Left, r.Top + 1, r.Right - (theme.FlatMenu ? 1 : 0), r.Bottom - 1});
        }
        return true;
    }
    // Without a drawn selection, an enabled bar item under the mouse gets a hover box 7 pixels
    // short on the right.
    if (item.MenuBarItem && item.Enabled && item.MouseOver) {
        canvas.Pen = pal.SelectBorder;
        canvas.Brush = pal.Select;
        canvas.Rectangle({r.Left, r.Top, r.Right - 7, r.Bottom});
        return true;
    }
    return false;
}

}  // namespace

// Bar items keep the glyph's own width, 0 without a glyph, so they reserve no icon column.
QSize GetImageExtent(const TFlatTheme& theme, const TMenuItemInfo& item) {
    QSize size = item.Glyph.isNull() ? QSize(0, 0) : item.Glyph.size();
    if (!item.MenuBarItem && size.width() < theme.IconWidth) size.setWidth(theme.IconWidth);
    return size;
}

void MeasureMenuItem(const TFlatTheme& theme, const TMenuItemInfo& item, int& width, int& height) {
    if (!theme.Active()) return;
    QString s = item.IsSeparator() ? QString() : item.Caption;
    // The short-cut is measured after the caption, with three extra W widths as the gap between
    // them; a separator's caption is dropped, so only a short-cut would count.
    if (!item.ShortCut.trimmed().isEmpty()) s += item.ShortCut + "WWW";
    const QFontMetrics fm(theme.Font());
    int w = fm.horizontalAdvance(s) + 5;
    // Only one '&' width is taken off, however many the text holds.
    if (s.contains('&')) w -= fm.horizontalAdvance('&');
    const QSize glyph = GetImageExtent(theme, item);
    w += glyph.width();
    // Menu-bar items of one Windows family measure 8 pixels wider; Linux
    // has none of it.
    width = std::max(width, w);
    // A separator sets the height to 4 outright, even when the menu measured more; its width still
    // counts any short-cut and the icon column.
    if (item.IsSeparator()) {
        height = 4;
        return;
    }
    const int th = fm.height();
    // The height is the larger of 1.75 text heights and the glyph height plus 6, and it never
    // lowers what came in. Example: text height 16 and a 16-high glyph give max(16 + 12, 22) = 28.
    const int h = std::max(th + int(std::nearbyint(th * 0.75)), glyph.height() + 6);
    height = std::max(height, h);
}

void DrawCheckedItem(const TFlatTheme& theme, TWinCanvas& canvas, const TMenuItemInfo& item, bool selected,
                     bool hasGlyph, const TRect& box) {
    if (!item.Checked) return;
    const TFlatPalette& pal = theme.Palette();
    canvas.BrushClear = false;
    canvas.Brush = selected ? pal.CheckedAreaSelected : pal.CheckedArea;
    // A radio item gets a rounded box around the glyph, or a filled circle in the 10 by 10 box
    // without one. A checked item with a glyph gets a plain rectangle around it. Disabled items
    // draw these edges in the disabled colour.
    if (item.RadioItem) {
        canvas.Pen = item.Enabled ? pal.SelectBorder : pal.Disabled;
        if (hasGlyph)
            canvas.RoundRect(box, 6, 6);
        else
            canvas.Ellipse(box);
        return;
    }
    if (hasGlyph) {
        canvas.Pen = item.Enabled ? pal.SelectBorder : pal.Disabled;
        canvas.Rectangle(box);
        return;
    }
    // Without a glyph, the box is drawn with the Checked pen, and a tick of five lines goes over
    // it in black, or in the disabled colour.
    canvas.Pen = item.Enabled ? pal.Checked : pal.Disabled;
    canvas.Rectangle(box);
    const int l = box.Left, t = box.Top, rt = box.Right, b = box.Bottom;
    canvas.Pen = item.Enabled ? clBlack : pal.Disabled;
    canvas.Line({l + 1, t + 5}, {l + 4, b - 2});
    canvas.Line({l + 2, t + 5}, {l + 4, b - 3});
    canvas.Line({l + 2, t + 4}, {l + 5, b - 3});
    canvas.Line({l + 4, b - 3}, {rt + 2, t - 1});
    canvas.Line({l + 4, b - 2}, {rt - 2, t + 3});
}

void DrawMenuItem(TFlatTheme& theme, TWinCanvas& canvas, const TMenuItemInfo& item, TRect r, bool selected) {
    if (!theme.Active()) return;
    const TFlatPalette& pal = theme.Palette();
    canvas.Font = theme.Font();
    r.Bottom += 1;
    QImage glyph = item.Glyph.isNull() ? QImage() : GlyphImage(item.Glyph);
    const TItemLayout l = LayOut(theme, item, r, glyph);
    const bool drawnSelected = DrawBackground(theme, canvas, item, r, l.IconColumn, selected);
    if (item.Checked) DrawCheckedItem(theme, canvas, item, selected, !glyph.isNull(), l.TickBox);
    if (!glyph.isNull()) {
        TGlyphState state;
        // The glyph shows hot both for the selected item and for a bar item that DrawBackground
        // painted as hovered.
        state.Hot = selected || drawnSelected;
        state.Enabled = item.Enabled;
        state.Checked = item.Checked;
        state.MenuBarItem = item.MenuBarItem;
        state.RightToLeft = item.RightToLeft;
        DrawGlyph(theme, canvas, TSender::MenuItem, glyph, l.IconColumn, state);
    }
    TRect text = l.Text;
    unsigned format = DT_LEFT;
    // The text is moved 3 pixels off the reading-start side and centred vertically by the height
    // of "W", so every item gets the same text top whatever its caption.
    if (item.RightToLeft) {
        format = DT_RIGHT | DT_RTLREADING;
        text.Right -= 3;
    } else {
        text.Left += 3;
    }
    text.Top += (text.Height() - canvas.TextHeight("W")) / 2;
    // A separator draws only a line, half a text height below that top, starting 7 pixels further
    // from the icon column.
    if (item.IsSeparator()) {
        const int y = text.Top + int(std::nearbyint(canvas.TextHeight("W") / 2.0));
        canvas.Pen = pal.Separator;
        if (item.RightToLeft)
            canvas.Line({text.Left, y}, {text.Right - 7, y});
        else
            canvas.Line({text.Left + 7, y}, {text.Right, y});
        return;
    }
    TItemText t;
    // The caption gets one leading space; DrawItemText receives the short-cut, state, font and
    // format and paints the rest.
    t.Text = " " + item.Caption;
    t.ShortCut = item.ShortCut;
    t.Selected = selected;
    t.Enabled = item.Enabled;
    t.Default = item.Default;
    t.MenuBarItem = item.MenuBarItem;
    t.RightToLeft = item.RightToLeft;
    t.Font = theme.Font();
    t.FontColor = theme.FontColor;
    t.Format = format;
    DrawItemText(theme, canvas, TSender::MenuItem, t, text);
}

// The frame stops 2 pixels short of the right and bottom edges, which take the shadow. A top strip
// (gradient or menu back) and a strip on the icon side in the icon-back colour carry the icon
// column into the border; right-to-left mirrors this to the right. The shadow strips then go along
// the bottom and right, and the bottom-left and top-right 2 by 2 corners are filled with button
// face, so the shadow looks offset.
void DrawMenuWindowBorder(const TFlatTheme& theme, TWinCanvas& canvas, const TRect& window, bool rightToLeft) {
    const TFlatPalette& pal = theme.Palette();
    const int l = window.Left, t = window.Top, rt = window.Right - 2, b = window.Bottom - 2;
    canvas.FrameRect({l, t, rt, b}, pal.MenuBorder);
    if (!rightToLeft) {
        if (theme.Gradient) {
            DrawGradient(theme, canvas, {l + 1, t + 1, rt - 3, t + 3}, false);
        } else {
            canvas.FrameRect({l + 1, t + 1, rt - 1, t + 3}, pal.MenuBack);
            canvas.Pen = pal.IconBack;
            canvas.Line({l + 1, t + 2}, {l + 3 + theme.IconWidth, t + 2});
        }
        canvas.FrameRect({l + 1, t + 2, l + 3, b - 1}, pal.IconBack);
    } else {
        canvas.FrameRect({l + 1, t + 1, rt - 2, t + 3}, pal.MenuBack);
        canvas.Pen = pal.MenuBack;
        canvas.Line({l + 2, t + 2}, {l + 2, b - 2});
        canvas.Pen = pal.IconBack;
        canvas.Line({rt - 2, t + 2}, {rt - 2, b - 2});
        canvas.Line({rt - 2, t + 2}, {rt - 1 - theme.IconWidth, t + 2});
    }
    const int r = window.Right, bottom = window.Bottom;
    canvas.FrameRect({l + 2, bottom - 2, r, bottom}, pal.MenuShadow);
    canvas.FrameRect({r - 2, t + 2, r, bottom}, pal.MenuShadow);
    canvas.FillRect({l, bottom - 2, l + 2, bottom}, clBtnFace);
    canvas.FillRect({r - 2, t, r, t + 2}, clBtnFace);
}

bool IsMouseOverRect(QPoint mouse, const TRect& r) {
    return mouse.x() >= r.Left && mouse.x() <= r.Right - 1 && mouse.y() >= r.Top && mouse.y() <= r.Bottom - 2;
}
