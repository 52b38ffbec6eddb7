// The painters of push buttons, bit buttons (push buttons with an icon)
// and speed buttons (tool buttons off tool bars).
#include "theming/ColorFunctions.h"
#include "theming/ControlPainters.h"
#include "theming/ControlSubClass.h"
#include "theming/FlatAdmission.h"
#include "theming/FlatDrawing.h"
#include "theming/FlatTheme.h"
#include "theming/SystemColors.h"

#include <QCursor>
#include <QPushButton>
#include <QVariant>
#include <QStyleOption>
#include <QToolButton>

namespace {

// Right and Bottom are the widget's width and height, which is why edge lines below are drawn at
// Right - 1 and Bottom - 1.
TRect ClientRect(const QWidget* w) { return {0, 0, w->width(), w->height()}; }

bool ReadsRightToLeft(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

// True only when every bit of `bits` is set in `tag`; with tag 5, bits 4 gives true and bits 6
// gives false, and bits 0 is always true.
bool TagHas(int tag, int bits) { return (tag & bits) == bits; }

// Computed by ButtonFace; DrawFace paints Fill and DrawEdges shades Border.
struct TFace {
    TColor Fill;
    TColor Border;
};

// Face and border of a push or bit button.
TFace ButtonFace(const TFlatTheme& theme, const QWidget* w, bool hot, bool focused, bool tinted) {
    // Hot wins over focused. A hot button lightens the parent colour (tinted) or clBtnFace by
    // HotParentTint. An idle one lightens the parent by ParentTint or takes the palette's
    // IconBack. Focus only changes the border, from clBtnShadow to the lightened select border.
    const TColor parent = ParentColor(w);
    if (hot)
        return {tinted ? LightenColor(parent, theme.HotParentTint()) : LightenColor(clBtnFace, theme.HotParentTint()),
                LightenColor(theme.Palette().SelectBorder, 60)};
    return {tinted ? LightenColor(parent, theme.ParentTint()) : theme.Palette().IconBack,
            focused ? LightenColor(theme.Palette().SelectBorder, 60) : clBtnShadow};
}

// The whole client area gets the parent colour first, so the corners cut off by the 4-by-4 rounded
// rectangle show the parent. The rectangle is then filled, since BrushClear is off, with a border
// lightened 30 more.
void DrawFace(TWinCanvas& canvas, const QWidget* w, const TFace& face) {
    const TRect r = ClientRect(w);
    canvas.FillRect(r, ParentColor(w));
    canvas.BrushClear = false;
    canvas.Brush = face.Fill;
    canvas.Pen = LightenColor(face.Border, 30);
    canvas.RoundRect(r, 4, 4);
}

// One two-sided shade line in the border darkened by 50. When pressed it runs along the left and
// top for a sunken look, and otherwise along the right and bottom. The one-pixel diagonal step at
// the corner follows the face's rounding.
void DrawEdges(TWinCanvas& canvas, const QWidget* w, TColor border, bool pressed) {
    const TRect r = ClientRect(w);
    const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    canvas.Pen = DarkenColor(border, 50);
    if (pressed)
        canvas.Polyline({{l, b - 2}, {l, t + 1}, {l + 1, t}, {rt - 1, t}});
    else
        canvas.Polyline({{rt - 1, t + 1}, {rt - 1, b - 2}, {rt - 2, b - 1}, {l, b - 1}});
}

// Passes right-to-left reading on to text measuring and drawing.
unsigned ReadingFlags(const QWidget* w) { return ReadsRightToLeft(w) ? DT_RTLREADING : 0; }

// Gathers what DrawItemText needs. The colour comes from the ButtonText role of the widget's
// palette; Enabled and Default are passed on so that function can vary the caption.
TItemText Caption(const QWidget* w, const QString& text, unsigned format, bool isDefault) {
    TItemText t;
    t.Text = text;
    t.Enabled = w->isEnabled();
    t.Default = isDefault;
    t.RightToLeft = ReadsRightToLeft(w);
    t.Font = w->font();
    t.FontColor = FromQColor(w->palette().color(QPalette::ButtonText));
    t.Format = format;
    return t;
}

// The layout a button was given, or `otherwise`.
TButtonLayout Layout(const QWidget* w, TButtonLayout otherwise) {
    // A missing "Layout" property reads as -1, which lies outside blGlyphLeft..blGlyphBottom, so
    // it falls back to `otherwise`, as does any other out-of-range number.
    const QVariant layout = w->property("Layout");
    const int value = layout.isValid() ? layout.toInt() : -1;
    return value >= blGlyphLeft && value <= blGlyphBottom ? TButtonLayout(value) : otherwise;
}

// The room between glyph and caption, none without a caption.
int Spacing(const QWidget* w, bool hasCaption) {
    const QVariant spacing = w->property("Spacing");
    // A button without a caption gets 0 even when a "Spacing" property is set; with a caption and
    // no property it gets kDefaultSpacing.
    return !hasCaption ? 0 : spacing.isValid() ? spacing.toInt() : kDefaultSpacing;
}

// The glyph rectangle G and the text rectangle T of a button with a glyph
// at the left, right, top or bottom of its caption.
void PlaceGlyph(TButtonLayout layout, QSize client, QSize glyph, QSize text, int spacing, TRect& g, TRect& t) {
    // The glyph, the spacing and the text form one block centred along the layout's axis, and each
    // is centred on the other axis. Example: with a client of 100x30, glyph 16x16, text 40x14 and
    // spacing 4, blGlyphLeft gives g.Left (100 - 60) / 2 = 20, g.Top 7, t.Left 40 and t.Top 8.
    // blGlyphRight gives g.Left 160 / 2 - 16 = 64 and t.Left 20, so the block spans 20..80 either
    // way.
    const int w = client.width(), h = client.height(), gw = glyph.width(), gh = glyph.height();
    const int tw = text.width(), th = text.height();
    switch (layout) {
    case blGlyphLeft:
        g.Left = (w - (gw + spacing + tw)) / 2;
        g.Top = (h - gh) / 2;
        t.Left = g.Left + gw + spacing;
        t.Top = (h - th) / 2;
        break;
    case blGlyphRight:
        g.Left = (gw + spacing + tw + w) / 2 - gw;
        g.Top = (h - gh) / 2;
        t.Left = g.Left - spacing - tw;
        t.Top = (h - th) / 2;
        break;
    case blGlyphTop:
        g.Left = (w - gw) / 2;
        g.Top = (h - (gh + spacing + th)) / 2;
        t.Left = (w - tw) / 2;
        t.Top = g.Top + gh + spacing;
        break;
    case blGlyphBottom:
        g.Left = (w - gw) / 2;
        g.Top = (gh + spacing + th + h) / 2 - gh;
        t.Left = (w - tw) / 2;
        t.Top = g.Top - spacing - th;
        break;
    }
    // Right and Bottom follow from the sizes, so each rectangle has exactly the measured glyph or
    // text size.
    g.Right = g.Left + gw;
    g.Bottom = g.Top + gh;
    t.Right = t.Left + tw;
    t.Bottom = t.Top + th;
}

// The image a tool button shows: its icon, or the arrow it was given.
QImage ToolButtonGlyph(const QToolButton* button, QIcon::Mode mode, QIcon::State state) {
    // An icon wins over an arrow. With neither, a null image comes back, which PaintSpeedButton
    // treats as no glyph.
    const QSize size = button->iconSize();
    if (!button->icon().isNull()) return button->icon().pixmap(size, mode, state).toImage();
    if (button->arrowType() == Qt::NoArrow) return QImage();
    // The arrow is rendered by the widget's style into a transparent image of the icon size, so it
    // is placed and drawn like any icon.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOption option;
    option.initFrom(button);
    option.rect = image.rect();
    static const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                      QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
    // Qt numbers UpArrow to RightArrow 1 to 4, so minus one indexes this table; NoArrow has
    // already returned.
    button->style()->drawPrimitive(arrows[button->arrowType() - 1], &option, &painter, button);
    return image;
}

// A speed button's glyph of four images: the normal one, the disabled one,
// the one while the mouse button is held (the icon's active image), the
// one while down (its "on" image); a later rule wins, each where the icon
// has that image.
QImage SpeedButtonGlyph(const QToolButton* button, bool mouseDown) {
    // The rules run in this order. Being checked resets the mode to Normal even for a disabled
    // button or one under a held mouse, whenever the icon has its own "on" image.
    const QIcon icon = button->icon();
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
    if (!button->isEnabled() && HasOwnImage(icon, QIcon::Disabled, QIcon::Off)) mode = QIcon::Disabled;
    if (mouseDown && HasOwnImage(icon, QIcon::Active, QIcon::Off)) mode = QIcon::Active;
    if (button->isChecked() && HasOwnImage(icon, QIcon::Normal, QIcon::On)) {
        mode = QIcon::Normal;
        state = QIcon::On;
    }
    return ToolButtonGlyph(button, mode, state);
}

// A speed button's layout: its own, else the one its tool button style
// shows; left and right change places for a right-to-left button.
TButtonLayout SpeedButtonLayout(const QToolButton* button, bool rtl) {
    // The button's own Layout property overrides the style. Text under the icon defaults to the
    // glyph on top, and every other style to the glyph at the left.
    TButtonLayout layout =
        Layout(button, button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? blGlyphTop : blGlyphLeft);
    // Only left and right are mirrored; top and bottom stay as they are.
    if (rtl && layout == blGlyphLeft) return blGlyphRight;
    if (rtl && layout == blGlyphRight) return blGlyphLeft;
    return layout;
}

}  // namespace

// Paints the face, then the shade edges only while enabled, then the caption centred as one block.
// Tinting here needs the tag to equal kTagParentTint exactly, whereas PaintBitBtn tests only that
// bit.
void TControlSubClass::PaintButton(TWinCanvas& canvas) {
    auto* button = static_cast<QPushButton*>(control_.data());
    const TFace face = ButtonFace(*theme_, button, Hot, Focused, Tag(button) == kTagParentTint);
    DrawFace(canvas, button, face);
    // The button looks pressed while Space is held, or while the left mouse button is held with
    // the pointer over it (Hot), so dragging off it drops the pressed look.
    if (button->isEnabled()) DrawEdges(canvas, button, face.Border, SpaceDown || (LButtonDown && Hot));
    const unsigned format = DT_CENTER | DT_VCENTER | ReadingFlags(button);
    canvas.Font = button->font();
    const QSize text = canvas.MeasureText(button->text(), format);
    // The caption rectangle is centred by hand from the measured size and is passed with exactly
    // that size.
    const int left = (button->width() - text.width()) / 2, top = (button->height() - text.height()) / 2;
    DrawItemText(*theme_, canvas, TSender::Control, Caption(button, button->text(), format, button->isDefault()),
                 {left, top, left + text.width(), top + text.height()});
}

void TControlSubClass::PaintBitBtn(TWinCanvas& canvas) {
    auto* button = static_cast<QPushButton*>(control_.data());
    const int tag = Tag(button);
    // Holding Space counts as hot for the face, though the glyph state below still uses the plain
    // Hot.
    const bool hot = Hot || SpaceDown;
    TFace face = ButtonFace(*theme_, button, hot, Focused, TagHas(tag, kTagParentTint));
    // With kTagNoEdges the border equals the fill, so it vanishes, except while Space or the mouse
    // is held, when the lightened select border shows; the shade edges are skipped too.
    if (TagHas(tag, kTagNoEdges))
        face.Border = SpaceDown || LButtonDown ? LightenColor(theme_->Palette().SelectBorder, 60) : face.Fill;
    DrawFace(canvas, button, face);
    if (button->isEnabled() && !TagHas(tag, kTagNoEdges))
        DrawEdges(canvas, button, face.Border, (LButtonDown && Hot) || SpaceDown);
    const bool rtl = ReadsRightToLeft(button);
    unsigned format = DT_CENTER | DT_VCENTER | ReadingFlags(button);
    canvas.Font = button->font();
    const QString caption = button->text();
    const QSize text = canvas.MeasureText(caption, format);
    QImage glyph = GlyphImage(button->icon().pixmap(button->iconSize()).toImage());
    TRect g, t;
    PlaceGlyph(Layout(button, blGlyphLeft), button->size(), glyph.size(), text,
               Spacing(button, !caption.trimmed().isEmpty()), g, t);
    TGlyphState state;
    state.Hot = Hot;
    state.Pressed = Focused;
    state.Enabled = button->isEnabled();
    state.RightToLeft = rtl;
    DrawGlyph(*theme_, canvas, TSender::Control, glyph, g, state);
    // kTagCaptionLeft keeps the vertical position from PlaceGlyph but moves the caption 4 pixels
    // in from the starting edge (the right edge when right to left). DT_CENTER is dropped so the
    // text aligns to that edge.
    if (TagHas(tag, kTagCaptionLeft)) {
        const TRect client = ClientRect(button);
        if (rtl) {
            format = DT_VCENTER | DT_RIGHT | DT_RTLREADING;
            t.Left = client.Right - 4 - text.width();
            t.Right = client.Right - 4;
        } else {
            format = DT_VCENTER;
            // Right is set before Left because t.Width() must still read the text width that
            // PlaceGlyph gave.
            t.Right = client.Left + 4 + t.Width();
            t.Left = client.Left + 4;
        }
    }
    DrawItemText(*theme_, canvas, TSender::Control, Caption(button, caption, format, button->isDefault()), t);
}

void TControlSubClass::PaintSpeedButton(TWinCanvas& canvas) {
    auto* button = static_cast<QToolButton*>(control_.data());
    const TFlatPalette& pal = theme_->Palette();
    // autoRaise makes the button flat, and a button without autoFillBackground is treated as
    // transparent.
    const bool flat = button->autoRaise(), transparent = !button->autoFillBackground();
    const bool down = button->isChecked(), enabled = button->isEnabled();
    const bool tinted = Tag(button) == kTagParentTint;
    const TRect r = ClientRect(button);
    if (flat && Hot) {
        // For a flat button Hot is checked again against where the cursor really is, and the
        // member is overwritten. The test includes the Right and Bottom edges.
        const QPoint mouse = button->mapFromGlobal(QCursor::pos());
        Hot = mouse.x() >= r.Left && mouse.x() <= r.Right && mouse.y() >= r.Top && mouse.y() <= r.Bottom;
    }
    const TColor parent = ParentColor(button);
    TColor fill, border;
    if (Hot) {
        fill = flat ? pal.Select : LightenColor(tinted ? parent : clBtnFace, theme_->HotParentTint());
        border = LightenColor(pal.SelectBorder, 60);
    } else {
        fill = flat ? parent : tinted ? LightenColor(parent, theme_->ParentTint()) : pal.IconBack;
        border = clBtnShadow;
    }
    // Being checked overrides the hot and idle colours, and being disabled then forces the shadow
    // border.
    if (down) {
        fill = Hot ? pal.CheckedAreaSelected : pal.CheckedArea;
        border = pal.SelectBorder;
    }
    if (!enabled) border = clBtnShadow;
    // A colour depth above 16 bits per pixel picks a slightly lightened blend colour; at lower
    // depths the plain colour is used.
    const bool deep = button->depth() > 16;
    // RasterOp_SourceAndDestination ANDs the colour bits into what is already there. This tints
    // the parent's background under a transparent hot or down button without covering it.
    if (transparent && (down || Hot)) {
        const TColor blend = flat ? (deep ? LightenColor(pal.Select, 20) : fill) : (deep ? LightenColor(fill, 5) : fill);
        canvas.Painter().save();
        canvas.Painter().setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        canvas.Painter().fillRect(r.ToQRect(), ToQColor(blend));
        canvas.Painter().restore();
    }
    canvas.Brush = fill;
    // A transparent button keeps its brush clear and gets no opaque fill.
    canvas.BrushClear = transparent;
    if (!transparent) canvas.FillRect(r, fill);
    // A flat, opaque, idle button gets a frame in its own fill, so the frame does not show. A
    // flat, transparent, idle button gets no frame at all.
    canvas.Pen = flat && !transparent && !down && !Hot ? fill : LightenColor(border, 30);
    if (!(transparent && flat && !Hot && !down)) canvas.FrameRect(r, canvas.Pen);
    const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    // There are four edge looks. A flat pressed button gets a full frame plus a dark top-left
    // line, and a flat hot one a select-border frame. A raised pressed button gets a dark top-left
    // line, and a raised idle one a dark bottom-right line. A flat idle button gets nothing.
    if (enabled) {
        const bool pressed = LButtonDown || down;
        canvas.Pen = DarkenColor(border, 50);
        if (flat && pressed) {
            canvas.FrameRect(r, border);
            canvas.Polyline({{l, b - 1}, {l, t}, {rt, t}});
        } else if (flat && Hot) {
            canvas.FrameRect(r, pal.SelectBorder);
        } else if (!flat && pressed) {
            canvas.Polyline({{l, b - 1}, {l, t}, {rt, t}});
        } else if (!flat) {
            canvas.Polyline({{rt - 1, t}, {rt - 1, b - 1}, {l, b - 1}});
        }
    }
    const bool rtl = ReadsRightToLeft(button);
    const unsigned format = DT_CENTER | DT_VCENTER | ReadingFlags(button);
    // An icon-only style yields an empty caption, which also means zero spacing and no text drawn.
    const QString caption = button->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : button->text();
    canvas.Font = button->font();
    const QSize text = canvas.MeasureText(caption, format);
    QImage glyph =
        button->toolButtonStyle() == Qt::ToolButtonTextOnly ? QImage() : SpeedButtonGlyph(button, LButtonDown);
    TRect g, tr;
    const TButtonLayout layout = SpeedButtonLayout(button, rtl);
    // With no glyph it is placed as 0x0, so a caption alone centres on the button.
    PlaceGlyph(layout, button->size(), glyph.isNull() ? QSize(0, 0) : glyph.size(), text,
               Spacing(button, !caption.isEmpty()), g, tr);
    // The left-placed glyph is nudged up one pixel.
    if (layout == blGlyphLeft) {
        g.Top -= 1;
        g.Bottom -= 1;
    }
    if (!glyph.isNull()) {
        glyph = GlyphImage(glyph);
        TGlyphState state;
        state.Hot = Hot;
        state.Pressed = Focused;
        state.Enabled = enabled;
        // A glyph also reads as checked while the mouse button is held.
        state.Checked = down || LButtonDown;
        state.RightToLeft = rtl;
        DrawGlyph(*theme_, canvas, TSender::Control, glyph, g, state);
    }
    if (!caption.isEmpty())
        DrawItemText(*theme_, canvas, TSender::Control, Caption(button, caption, format, false), tr);
}
