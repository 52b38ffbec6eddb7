// The painters of edits, memos, list boxes, combo boxes, check boxes, radio
// buttons, panels and group boxes. Buttons: ButtonPainters.cpp.
#include "theming/ControlPainters.h"

#include "theming/ColorFunctions.h"
#include "theming/ControlSubClass.h"
#include "theming/FlatAdmission.h"
#include "theming/FlatTheme.h"
#include "theming/SystemColors.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTextEdit>

namespace {

// Right and Bottom are the widget's width and height.
TRect ClientRect(const QWidget* w) { return {0, 0, w->width(), w->height()}; }

// Any scroll area counts, which takes in text edits and also item views such as list boxes.
bool IsTextControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

// The palette role of a control's own colour: a text control's is its field.
QPalette::ColorRole ColorRole(const QWidget* control) {
    // These controls take the Base role, so their colour is the field rather than the window
    // behind it.
    return IsTextControl(control) ? QPalette::Base : control->backgroundRole();
}

bool RightToLeft(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

// The box of a check box or the circle of a radio button: at the left, or
// at the right for a right-to-left control.
TRect IndicatorBox(const QWidget* w, int shrink, int extra) {
    TRect box = ClientRect(w);
    box.Top += shrink;
    box.Bottom -= shrink;
    box.Top += (box.Height() - kThumbWidth) / 2;
    box.Bottom = box.Top + kThumbWidth + extra;
    if (RightToLeft(w))
        box.Left = box.Right - kThumbWidth + 1;
    else
        box.Right = box.Left + kThumbWidth - 1;
    return box;
}

}  // namespace

// A widget without a parent falls back to its own background colour.
TColor ParentColor(const QWidget* control) {
    const QWidget* parent = control->parentWidget() ? control->parentWidget() : control;
    return FromQColor(parent->palette().color(parent->backgroundRole()));
}

TColor ControlColor(const QWidget* control) { return FromQColor(control->palette().color(ColorRole(control))); }

// Always reads the Active colour group, whereas ControlColor reads the group for the widget's
// current state.
TColor ColorProperty(const QWidget* control) {
    return FromQColor(control->palette().color(QPalette::Active, ColorRole(control)));
}

// Draws `width` nested rings, each 1 pixel inside the last: `topColor` on the left and top,
// `bottomColor` on the right and bottom. The bottom line runs to Left - 1 to close the corner. `r`
// comes back as the inner area, which PaintPanel builds on. Example: width 2 on 0,0,10,10 draws
// rings at 0..9 and 1..8 and returns 2,2,8,8.
void Frame3D(TWinCanvas& canvas, TRect& r, TColor topColor, TColor bottomColor, int width) {
    r.Right -= 1;
    r.Bottom -= 1;
    for (; width > 0; --width) {
        canvas.Pen = topColor;
        canvas.Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
        canvas.Pen = bottomColor;
        canvas.Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}});
        r = r.Inflated(-1);
    }
    r.Right += 1;
    r.Bottom += 1;
}

// (x, y) is the box's left and bottom. Three polylines one pixel apart, moved 2 right and 3 up,
// give a tick three pixels thick.
void DrawTick(TWinCanvas& canvas, int x, int y) {
    x += 2;
    y -= 3;
    canvas.Polyline({{x, y - 2}, {x + 2, y}, {x + 7, y - 5}});
    canvas.Polyline({{x, y - 3}, {x + 2, y - 1}, {x + 7, y - 6}});
    canvas.Polyline({{x, y - 4}, {x + 2, y - 2}, {x + 7, y - 7}});
}

// Focused is refreshed before any painter reads it. A TBitBtn is tested before QPushButton so it
// gets only the bit-button painter. Speed buttons paint only while visible, and item views only
// when ControlRows has the fcListBox bit.
void TControlSubClass::PaintControl(TWinCanvas& canvas) {
    QWidget* w = control_;
    Focused = w->hasFocus();
    if (qobject_cast<QComboBox*>(w)) PaintCombo(canvas);
    if (qobject_cast<QTextEdit*>(w))
        PaintRichEdit(canvas);
    else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        PaintEdit(canvas);
    if (qobject_cast<QCheckBox*>(w)) PaintCheckBox(canvas);
    if (qobject_cast<QRadioButton*>(w)) PaintRadio(canvas);
    if (KindName(w) == QLatin1String("TBitBtn"))
        PaintBitBtn(canvas);
    else if (qobject_cast<QPushButton*>(w))
        PaintButton(canvas);
    if (IsSpeedButton(w) && w->isVisible()) PaintSpeedButton(canvas);
    if (IsPanel(w)) PaintPanel(canvas);
    if (qobject_cast<QGroupBox*>(w)) PaintGroupBox(canvas);
    if (qobject_cast<QAbstractItemView*>(w) && ControlRows(w) & Bit(fcListBox)) PaintListBox(canvas);
}

// A sunken frame (Ctl3D) is turned flat by painting over it: one line in
// `color`, the rest of the frame in the control's colour.
void TControlSubClass::PaintFlatFrame(TWinCanvas& canvas, TColor color) {
    // The outer ring takes `color`. With SavedCtl3D, rings 1 up to frame width - 1 (at least ring
    // 1) take the control colour, so a frame width of 3 paints rings 1 and 2. A widget that is not
    // a QFrame is treated as width 2.
    const TRect r = ClientRect(control_);
    canvas.FrameRect(r, color);
    if (!SavedCtl3D) return;
    const auto* frame = qobject_cast<const QFrame*>(control_.data());
    const int width = frame ? frame->frameWidth() : 2;
    for (int i = 1; i < std::max(width, 2); ++i) canvas.FrameRect(r.Inflated(-i), ControlColor(control_));
}

namespace {

// The field of a drop-down list as a Windows combo box paints it: flat, in
// the field colour, with the current item's text (Qt's base style paints a
// push button there). An editable combo's line edit paints its own field.
void PaintComboField(TWinCanvas& canvas, const QComboBox* combo) {
    // An editable combo returns before anything is painted.
    if (combo->isEditable()) return;
    canvas.FillRect(ClientRect(combo), ControlColor(combo));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    // With no current item, the placeholder text is shown in the palette's placeholder colour.
    if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = combo->placeholderText();
    }
    QPainter& painter = canvas.Painter();
    // save and restore keep the hint and pen set here from leaking into the rest of the canvas's
    // painting.
    painter.save();
    // The text as the combo draws it itself, smoothed.
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(combo->palette().color(QPalette::Text));
    combo->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, combo);
    painter.restore();
}

}  // namespace

// Hot gives the select colours. Otherwise the button is parent-tinted or clBtnFace with a border
// in the field colour, and focus overrides both with a lightened select border and CheckedArea.
void TControlSubClass::PaintCombo(TWinCanvas& canvas) {
    auto* combo = static_cast<QComboBox*>(control_.data());
    const TFlatPalette& pal = theme_->Palette();
    const TColor parent = ParentColor(combo), color = ColorProperty(combo);
    PaintComboField(canvas, combo);
    TColor arrow = combo->isEnabled() ? clBlack : clWhite, border, button;
    if (Hot) {
        border = pal.SelectBorder;
        button = pal.Select;
    } else {
        border = color;
        button = Tag(combo) == kTagParentTint ? LightenColor(parent, theme_->ParentTint()) : clBtnFace;
        if (Focused) {
            border = LightenColor(pal.SelectBorder, 60);
            button = pal.CheckedArea;
        }
    }
    // The outer ring and the line inside its top take the parent colour. Next comes a ring in the
    // field colour, one pixel further in unless hot or focused. Then the border ring is drawn one
    // pixel taller.
    TRect r = ClientRect(combo);
    canvas.FrameRect(r, parent);
    r = r.Inflated(-1);
    canvas.Pen = parent;
    canvas.Line({r.Left, r.Top}, {r.Right, r.Top});
    r.Top += 1;
    r.Bottom -= 1;
    if (Hot || Focused) r = r.Inflated(1);
    canvas.FrameRect(r, color);
    r.Bottom += 1;
    canvas.FrameRect(r, border);
    // An open popup overrides the colours only now, after the frames, so they reach just the
    // button area and its divider.
    if (combo->view() && combo->view()->isVisible()) {
        border = pal.SelectBorder;
        arrow = clWhite;
        button = pal.CheckedAreaSelected;
    }
    r = r.Inflated(-1);
    const bool rtl = RightToLeft(combo);
    // The button area, kThumbWidth + 1 wide, sits at the right (at the left when right to left)
    // and widens when hot or focused.
    TRect area = rtl ? TRect{r.Left, r.Top, r.Left + kThumbWidth + 1, r.Bottom}
                     : TRect{r.Right - kThumbWidth - 1, r.Top, r.Right, r.Bottom};
    if (Hot || Focused) (rtl ? area.Right += 2 : area.Left -= 1);
    canvas.FillRect(area, button);
    canvas.Pen = border;
    if (rtl) {
        // A 5-pixel strip of field colour with a border-coloured divider line separates the field
        // from the button area.
        canvas.FillRect({area.Right - 5, area.Top, area.Right, area.Bottom}, color);
        canvas.Line({area.Right - 5, area.Top}, {area.Right - 5, area.Bottom});
    } else {
        canvas.FillRect({area.Left, area.Top, area.Left + 5, area.Bottom}, color);
        canvas.Line({area.Left + 5, area.Top}, {area.Left + 5, area.Bottom});
    }
    const TRect client = ClientRect(combo);
    // The arrow is three rows, each shorter than the last, starting at row 10. It sits 10 pixels
    // from the right edge, or 5 from the left when right to left.
    const int x = rtl ? client.Left + 5 : client.Right - 10, t = client.Top;
    canvas.Pen = arrow;
    canvas.Line({x, t + 10}, {x + 5, t + 10});
    canvas.Line({x + 1, t + 11}, {x + 4, t + 11});
    canvas.Line({x + 2, t + 12}, {x + 3, t + 12});
}

void TControlSubClass::PaintEdit(TWinCanvas& canvas) {
    const TColor parent = ParentColor(control_);
    // With a border style, the frame is the lightened select border when hot or focused and the
    // darkened parent otherwise. Without one, it is the control colour and so invisible, except
    // for a lightened parent line while hot and not focused.
    TColor color = Hot || Focused ? LightenColor(theme_->Palette().SelectBorder, 60) : DarkenColor(parent, 60);
    if (!SavedBorderStyle) color = Hot && !Focused ? LightenColor(parent, 60) : ControlColor(control_);
    PaintFlatFrame(canvas, color);
}

// A rich edit loses its own border to a margin of its colour (BorderStyle
// none, BorderWidth 2 on Windows); its frame is a line around it on the
// parent (PaintRichEditRing).
void TControlSubClass::PaintRichEdit(TWinCanvas& canvas) {
    // Without a border style nothing is painted. Otherwise every ring of the frame width, from the
    // outside in, is covered in the control colour.
    if (!SavedBorderStyle) return;
    const auto* frame = qobject_cast<const QFrame*>(control_.data());
    const TRect r = ClientRect(control_);
    for (int i = 0; i < frame->frameWidth(); ++i) canvas.FrameRect(r.Inflated(-i), ControlColor(control_));
}

// Paints on the parent's canvas, in its coordinates, one pixel outside the control, and keeps that
// rectangle in ring_. An idle control without a border style gets the parent colour, so the ring
// does not show.
void TControlSubClass::PaintRichEditRing(TWinCanvas& parentCanvas) {
    const TColor parent = ParentColor(control_);
    TColor color = parent;
    if (Hot || control_->hasFocus())
        color = LightenColor(theme_->Palette().SelectBorder, 60);
    else if (SavedBorderStyle)
        color = DarkenColor(parent, 60);
    ring_ = control_->geometry().adjusted(-1, -1, 1, 1);
    parentCanvas.FrameRect(TRect::From(ring_), color);
}

void TControlSubClass::PaintListBox(TWinCanvas& canvas) {
    const TColor parent = ParentColor(control_), select = theme_->Palette().SelectBorder;
    TColor color;
    // Without a border style the hot or focused line is lightened more (80 rather than 60), and
    // the idle line takes the parent colour.
    if (Hot || Focused)
        color = LightenColor(select, SavedBorderStyle ? 60 : 80);
    else
        color = SavedBorderStyle ? DarkenColor(parent, 60) : parent;
    PaintFlatFrame(canvas, color);
}

void TControlSubClass::PaintCheckBox(TWinCanvas& canvas) {
    auto* box = static_cast<QCheckBox*>(control_.data());
    const TFlatPalette& pal = theme_->Palette();
    TColor fill = clWindow, border = clBtnShadow;
    if (Hot || Focused) {
        fill = pal.Select;
        border = pal.SelectBorder;
    }
    // Fill priority runs from lowest to highest: hot or focused, then pressed, then partially
    // checked.
    const bool pressed = SpaceDown || LButtonDown;
    const bool grayed = box->checkState() == Qt::PartiallyChecked;
    if (pressed) fill = pal.CheckedAreaSelected;
    if (grayed) fill = 0xC0C0C0;
    TRect r = IndicatorBox(box, 3, 0);
    canvas.FillRect(r, ControlColor(box));
    r = r.Inflated(-2);
    canvas.BrushClear = false;
    canvas.Brush = fill;
    canvas.Pen = border;
    canvas.Rectangle(r);
    // An unchecked box ends after its outline. A checked or partial one gets a tick whose pen
    // depends on enabled, pressed and partial state.
    if (box->checkState() == Qt::Unchecked) return;
    if (!box->isEnabled())
        canvas.Pen = pal.Disabled;
    else if (pressed)
        canvas.Pen = clWindow;
    else
        canvas.Pen = grayed ? 0x808080 : clHighlight;
    DrawTick(canvas, r.Left, r.Bottom);
}

void TControlSubClass::PaintRadio(TWinCanvas& canvas) {
    auto* radio = static_cast<QRadioButton*>(control_.data());
    const TFlatPalette& pal = theme_->Palette();
    TColor fill = clWindow, border = clBtnShadow;
    // Only Hot changes the border; focus changes only the fill.
    if (Hot) {
        fill = pal.Select;
        border = pal.SelectBorder;
    }
    if (Focused) fill = pal.Select;
    TRect r = IndicatorBox(radio, 4, -1);
    canvas.FillRect(r, ControlColor(radio));
    r = r.Inflated(-2);
    canvas.BrushClear = false;
    canvas.Brush = fill;
    canvas.Pen = border;
    canvas.Ellipse(r);
    if (!radio->isChecked()) return;
    // The checked dot sits 2 pixels inside the circle and is filled and outlined in the same
    // colour.
    r = r.Inflated(-2);
    canvas.Brush = canvas.Pen = radio->isEnabled() ? clHighlight : pal.Disabled;
    canvas.Ellipse(r);
}

namespace {

enum TBevel : uint8_t { bvNone, bvLowered, bvRaised };

// A panel's bevels as its frame shows them: a panel (or styled panel) has
// an outer bevel of its line width; a Windows panel an outer and an inner
// one of one line each; a box an outer bevel and an opposite inner one,
// its middle line between them. A plain frame has none.
struct TPanelBevels {
    // Set by Bevels and read by PaintPanel.
    TBevel Outer = bvNone;
    TBevel Inner = bvNone;
    int Width = 1;        // of each bevel
    int BorderWidth = 0;  // between them
};

TPanelBevels Bevels(const QFrame* frame) {
    TPanelBevels b;
    // A plain shadow gives no bevels, whatever the shape, as do shapes outside the switch.
    if (frame->frameShadow() == QFrame::Plain) return b;
    const TBevel shadow = frame->frameShadow() == QFrame::Sunken ? bvLowered : bvRaised;
    const TBevel opposite = shadow == bvLowered ? bvRaised : bvLowered;
    switch (frame->frameShape()) {
    case QFrame::Panel:
    case QFrame::StyledPanel:
        b.Outer = shadow;
        b.Width = frame->lineWidth();
        break;
    // A Windows panel keeps Width 1, so each of its bevels is one line.
    case QFrame::WinPanel:
        b.Outer = b.Inner = shadow;
        break;
    case QFrame::Box:
        b.Outer = shadow;
        b.Inner = opposite;
        b.Width = frame->lineWidth();
        b.BorderWidth = frame->midLineWidth();
        break;
    default:
        break;
    }
    return b;
}

}  // namespace

void TControlSubClass::PaintPanel(TWinCanvas& canvas) {
    // Paints only when the event being handled is a paint event.
    if (LastMessage != QEvent::Paint) return;
    const auto* frame = qobject_cast<const QFrame*>(control_.data());
    if (!frame) return;
    const TPanelBevels bevels = Bevels(frame);
    const TColor color = ControlColor(frame);
    // Light and shadow are the panel's own colour moved 60 either way.
    const TColor shadow = DarkenColor(color, 60), light = LightenColor(color, 60);
    const auto bevel = [&](TRect& r, TBevel kind) {
        if (kind == bvLowered)
            Frame3D(canvas, r, shadow, light, bevels.Width);
        else
            Frame3D(canvas, r, light, shadow, bevels.Width);
    };
    TRect r = ClientRect(frame);
    if (bevels.Outer != bvNone) bevel(r, bevels.Outer);
    if (bevels.Inner == bvNone) return;
    // The inner bevel starts from the area the outer Frame3D left, inset further by BorderWidth.
    // For a sunken box with line width 1 and mid-line width 2, the inner bevel starts 3 pixels in.
    r = r.Inflated(-bevels.BorderWidth);
    bevel(r, bevels.Inner);
}

void TControlSubClass::PaintGroupBox(TWinCanvas& canvas) {
    if (LastMessage != QEvent::Paint) return;
    auto* group = static_cast<QGroupBox*>(control_.data());
    const QString caption = group->title();
    canvas.Font = group->font();
    // An empty title is measured as a space, so the band and frame offsets still follow the font
    // height.
    const int th = canvas.TextHeight(caption.isEmpty() ? QStringLiteral(" ") : caption);
    const int tw = caption.isEmpty() ? 0 : canvas.MeasureText(caption, DT_SINGLELINE).width();
    const TColor color = ControlColor(group), parent = ParentColor(group);
    const TColor shadow = DarkenColor(color, 60), light = LightenColor(color, 60);
    const bool ctl3D = group->isFlat() == false;
    const TRect client = ClientRect(group);
    // Wipe the frame drawn by the group box itself.
    TRect r = client.Inflated(-1);
    // The native frame is covered by a ring in the group's colour that starts below the title's
    // line.
    r.Top += th - 1;
    canvas.FrameRect(r, color);
    r = client;
    r.Top += th / 2 - 1;
    canvas.Pen = color;
    canvas.Line({r.Left + 1, r.Top}, {r.Left + 1, r.Bottom});
    if (ctl3D)
        Frame3D(canvas, r, light, shadow, 1);
    else
        Frame3D(canvas, r, shadow, shadow, 1);
    // The band above the frame's middle is filled with the parent colour. With th 16, Frame3D's
    // top line is at row 7 and the band from row 0 to 9 covers it.
    const int bandBottom = client.Top + th / 2 + 1;
    canvas.FillRect({client.Left, client.Top, client.Right, bandBottom}, parent);
    const bool rtl = RightToLeft(group);
    // The caption rectangle sits 9 pixels from the starting edge and is as wide as the title.
    const TRect c = rtl ? TRect{client.Right - 9 - tw, client.Top, client.Right - 9, client.Top + th}
                        : TRect{client.Left + 9, client.Top, client.Left + 9 + tw, client.Top + th};
    canvas.FillRect({c.Left, bandBottom, c.Right, bandBottom + th / 2 + 1}, color);
    canvas.Pen = color;
    canvas.Line({client.Right - 2, bandBottom}, {client.Right - 2, c.Bottom});
    canvas.FontColor = FromQColor(group->palette().color(QPalette::WindowText));
    canvas.DrawText(caption, c, DT_SINGLELINE | (rtl ? DT_RTLREADING : 0));
    // The top edge is redrawn at the band's bottom, light for a 3D box and shadow for a flat one,
    // in two parts that leave a gap behind the caption.
    const int y = client.Top + th / 2 + 1;
    canvas.Pen = ctl3D ? light : shadow;
    canvas.Line({client.Left, y}, {c.Left, y});
    canvas.Line({c.Right, y}, {client.Right - 1, y});
}
