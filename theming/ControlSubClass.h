#pragma once
// TControlSubClass, the record the flat style keeps for each control it
// themes: an event filter in front of the control that lets the control
// paint first and then paints a flat border, box, circle, button face or
// frame over it (ControlPainters), following the mouse, focus, key and
// button state. When its component is switched off, the record gives the
// control back at the control's next event, which goes on to the control
// as usual, and goes away.
#include "theming/FlatTypes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class TFlatTheme;
class TWinCanvas;

class TControlSubClass : public QObject {
public:
    // Hooks the control (the caller has checked that no record does).
    TControlSubClass(TFlatTheme& theme, QWidget* control);
    // Gives a control still hooked back first.
    ~TControlSubClass() override;

    // The record hooking the control, or null.
    static TControlSubClass* Of(const QWidget* control);

    QWidget* Control() const { return control_; }
    TFlatTheme* Theme() const { return theme_; }

    bool Hot = false;          // the mouse is over it, or it has just got the focus
    bool LButtonDown = false;  // the left button went down on it
    bool SpaceDown = false;    // space is held on it
    bool SpaceSeen = false;    // the first press of the held space was painted
    bool Focused = false;      // it had the focus at the last paint
    // Whether the control had a frame (Ctl3D, BorderStyle bsSingle) when it
    // was themed.
    bool SavedCtl3D = false;
    bool SavedBorderStyle = false;
    int LastMessage = 0;  // the type of the event being handled

    // Paints the flat look over the control (inside its paint event).
    void PaintControl(TWinCanvas& canvas);
    // Gives the control back at once and goes away (later).
    void Release() { Undo(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Undo();
    void Repaint();
    bool HandlePaint(QEvent* event);
    void Track(QEvent* event);
    // A rich edit's frame is painted on its parent, around it: the record
    // watches the parent's paint events too.
    void WatchParent();
    void UnwatchParent();
    bool HandleParentPaint(QEvent* event);
    void UpdateRing();

    void PaintCombo(TWinCanvas& canvas);
    void PaintEdit(TWinCanvas& canvas);
    void PaintRichEdit(TWinCanvas& canvas);
    void PaintRichEditRing(TWinCanvas& parentCanvas);
    void PaintCheckBox(TWinCanvas& canvas);
    void PaintRadio(TWinCanvas& canvas);
    void PaintButton(TWinCanvas& canvas);
    void PaintBitBtn(TWinCanvas& canvas);
    void PaintSpeedButton(TWinCanvas& canvas);
    void PaintPanel(TWinCanvas& canvas);
    void PaintGroupBox(TWinCanvas& canvas);
    void PaintListBox(TWinCanvas& canvas);
    void PaintFlatFrame(TWinCanvas& canvas, TColor color);

    QPointer<QWidget> control_;
    QPointer<TFlatTheme> theme_;
    bool inPaint_ = false;
    QPointer<QWidget> ringParent_;  // the parent a rich edit's frame is painted on
    QRect ring_;                    // where it was painted last, in the parent
    bool inParentPaint_ = false;
};
