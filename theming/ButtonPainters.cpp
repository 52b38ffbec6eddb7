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
#include <QStyleOption>
#include <QToolButton>

namespace {

// Spacing between glyph and caption (the Windows buttons' default).
constexpr int kGlyphSpacing = 4;

TRect ClientRect(const QWidget* w) { return {0, 0, w->width(), w->height()}; }

bool ReadsRightToLeft(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

bool TagHas(int tag, int bits) { return (tag & bits) == bits; }

struct TFace {
    TColor Fill;
    TColor Border;
};

// Face and border of a push or bit button.
TFace ButtonFace(const TFlatTheme& theme, const QWidget* w, bool hot, bool focused, bool tinted) {
    const TColor parent = ParentColor(w);
    if (hot)
        return {tinted ? LightenColor(parent, theme.HotParentTint()) : LightenColor(clBtnFace, theme.HotParentTint()),
                LightenColor(theme.Palette().SelectBorder, 60)};
    return {tinted ? LightenColor(parent, theme.ParentTint()) : theme.Palette().IconBack,
            focused ? LightenColor(theme.Palette().SelectBorder, 60) : clBtnShadow};
}

void DrawFace(TWinCanvas& canvas, const QWidget* w, const TFace& face) {
    const TRect r = ClientRect(w);
    canvas.FillRect(r, ParentColor(w));
    canvas.BrushClear = false;
    canvas.Brush = face.Fill;
    canvas.Pen = LightenColor(face.Border, 30);
    canvas.RoundRect(r, 4, 4);
}

void DrawEdges(TWinCanvas& canvas, const QWidget* w, TColor border, bool pressed) {
    const TRect r = ClientRect(w);
    const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    canvas.Pen = DarkenColor(border, 50);
    if (pressed)
        canvas.Polyline({{l, b - 2}, {l, t + 1}, {l + 1, t}, {rt - 1, t}});
    else
        canvas.Polyline({{rt - 1, t + 1}, {rt - 1, b - 2}, {rt - 2, b - 1}, {l, b - 1}});
}

unsigned ReadingFlags(const QWidget* w) { return ReadsRightToLeft(w) ? DT_RTLREADING : 0; }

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

// The glyph rectangle G and the text rectangle T of a button with a glyph
// at the left, right, top or bottom of its caption.
void PlaceGlyph(Qt::Edge edge, QSize client, QSize glyph, QSize text, int spacing, TRect& g, TRect& t) {
    const int w = client.width(), h = client.height(), gw = glyph.width(), gh = glyph.height();
    const int tw = text.width(), th = text.height();
    switch (edge) {
    case Qt::LeftEdge:
        g.Left = (w - (gw + spacing + tw)) / 2;
        g.Top = (h - gh) / 2;
        break;
    case Qt::RightEdge:
        g.Left = (gw + spacing + tw + w) / 2 - gw;
        g.Top = (h - gh) / 2;
        break;
    case Qt::TopEdge:
        g.Left = (w - gw) / 2;
        g.Top = (h - (gh + spacing + th)) / 2;
        break;
    case Qt::BottomEdge:
        g.Left = (w - gw) / 2;
        g.Top = (gh + spacing + th + h) / 2 - gh;
        break;
    }
    g.Right = g.Left + gw;
    g.Bottom = g.Top + gh;
    switch (edge) {
    case Qt::LeftEdge:
        t.Left = g.Right + spacing;
        t.Top = (h - th) / 2;
        break;
    case Qt::RightEdge:
        t.Left = g.Left - spacing - tw;
        t.Top = (h - th) / 2;
        break;
    case Qt::TopEdge:
        t.Left = (w - tw) / 2;
        t.Top = g.Bottom + spacing;
        break;
    case Qt::BottomEdge:
        t.Left = (w - tw) / 2;
        t.Top = g.Top - spacing - th;
        break;
    }
    t.Right = t.Left + tw;
    t.Bottom = t.Top + th;
}

// The image a tool button shows: its icon, or the arrow it was given.
QImage ToolButtonGlyph(const QToolButton* button) {
    const QSize size = button->iconSize();
    if (!button->icon().isNull()) return button->icon().pixmap(size).toImage();
    if (button->arrowType() == Qt::NoArrow) return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOption option;
    option.initFrom(button);
    option.rect = image.rect();
    static const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                      QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
    button->style()->drawPrimitive(arrows[button->arrowType() - 1], &option, &painter, button);
    return image;
}

Qt::Edge GlyphEdge(const QToolButton* button, bool rtl) {
    if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) return Qt::TopEdge;
    return rtl ? Qt::RightEdge : Qt::LeftEdge;
}

}  // namespace

void TControlSubClass::PaintButton(TWinCanvas& canvas) {
    auto* button = static_cast<QPushButton*>(control_.data());
    const TFace face = ButtonFace(*theme_, button, Hot, Focused, Tag(button) == kTagParentTint);
    DrawFace(canvas, button, face);
    if (button->isEnabled()) DrawEdges(canvas, button, face.Border, SpaceDown || (LButtonDown && Hot));
    const unsigned format = DT_CENTER | DT_VCENTER | ReadingFlags(button);
    canvas.Font = button->font();
    const QSize text = canvas.MeasureText(button->text(), format);
    const int left = (button->width() - text.width()) / 2, top = (button->height() - text.height()) / 2;
    DrawItemText(*theme_, canvas, TSender::Control, Caption(button, button->text(), format, button->isDefault()),
                 {left, top, left + text.width(), top + text.height()});
}

void TControlSubClass::PaintBitBtn(TWinCanvas& canvas) {
    auto* button = static_cast<QPushButton*>(control_.data());
    const int tag = Tag(button);
    const bool hot = Hot || SpaceDown;
    TFace face = ButtonFace(*theme_, button, hot, Focused, TagHas(tag, kTagParentTint));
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
    const int spacing = caption.trimmed().isEmpty() ? 0 : kGlyphSpacing;
    TRect g, t;
    PlaceGlyph(rtl ? Qt::RightEdge : Qt::LeftEdge, button->size(), glyph.size(), text, spacing, g, t);
    TGlyphState state;
    state.Hot = Hot;
    state.Pressed = Focused;
    state.Enabled = button->isEnabled();
    state.RightToLeft = rtl;
    DrawGlyph(*theme_, canvas, TSender::Control, glyph, g, state);
    if (TagHas(tag, kTagCaptionLeft)) {
        const TRect client = ClientRect(button);
        if (rtl) {
            format = DT_VCENTER | DT_RIGHT | DT_RTLREADING;
            t.Left = client.Right - 4 - text.width();
            t.Right = client.Right - 4;
        } else {
            format = DT_VCENTER;
            t.Right = client.Left + 4 + t.Width();
            t.Left = client.Left + 4;
        }
    }
    DrawItemText(*theme_, canvas, TSender::Control, Caption(button, caption, format, button->isDefault()), t);
}

// Spin buttons keep their own look.
void TControlSubClass::PaintUpDown(TWinCanvas&) {}

void TControlSubClass::PaintSpeedButton(TWinCanvas& canvas) {
    auto* button = static_cast<QToolButton*>(control_.data());
    const TFlatPalette& pal = theme_->Palette();
    const bool flat = button->autoRaise(), transparent = !button->autoFillBackground();
    const bool down = button->isChecked(), enabled = button->isEnabled();
    const bool tinted = Tag(button) == kTagParentTint;
    const TRect r = ClientRect(button);
    if (flat && Hot) {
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
    if (down) {
        fill = Hot ? pal.CheckedAreaSelected : pal.CheckedArea;
        border = pal.SelectBorder;
    }
    if (!enabled) border = clBtnShadow;
    const bool deep = button->depth() > 16;
    if (transparent && (down || Hot)) {
        const TColor blend = flat ? (deep ? LightenColor(pal.Select, 20) : fill) : (deep ? LightenColor(fill, 5) : fill);
        canvas.Painter().save();
        canvas.Painter().setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        canvas.Painter().fillRect(r.ToQRect(), ToQColor(blend));
        canvas.Painter().restore();
    }
    canvas.Brush = fill;
    canvas.BrushClear = transparent;
    if (!transparent) canvas.FillRect(r, fill);
    canvas.Pen = flat && !transparent && !down && !Hot ? fill : LightenColor(border, 30);
    if (!(transparent && flat && !Hot && !down)) canvas.FrameRect(r, canvas.Pen);
    const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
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
    const QString caption = button->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : button->text();
    canvas.Font = button->font();
    const QSize text = canvas.MeasureText(caption, format);
    QImage glyph = button->toolButtonStyle() == Qt::ToolButtonTextOnly ? QImage() : ToolButtonGlyph(button);
    const int spacing = caption.isEmpty() ? 0 : kGlyphSpacing;
    TRect g, tr;
    const Qt::Edge edge = GlyphEdge(button, rtl);
    PlaceGlyph(edge, button->size(), glyph.isNull() ? QSize(0, 0) : glyph.size(), text, spacing, g, tr);
    if (edge == Qt::LeftEdge) {
        g.Top -= 1;
        g.Bottom -= 1;
    }
    if (!glyph.isNull()) {
        glyph = GlyphImage(glyph);
        TGlyphState state;
        state.Hot = Hot;
        state.Pressed = Focused;
        state.Enabled = enabled;
        state.Checked = down || LButtonDown;
        state.RightToLeft = rtl;
        DrawGlyph(*theme_, canvas, TSender::Control, glyph, g, state);
    }
    if (!caption.isEmpty())
        DrawItemText(*theme_, canvas, TSender::Control, Caption(button, caption, format, false), tr);
}
