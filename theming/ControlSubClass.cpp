#include "theming/ControlSubClass.h"

#include "theming/FlatAdmission.h"
#include "theming/FlatTheme.h"
#include "theming/WinCanvas.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The controls that carry a record's hook, and their records.
QHash<const QWidget*, TControlSubClass*>& Hooked() {
    static QHash<const QWidget*, TControlSubClass*> hooked;
    return hooked;
}

bool HasFrame(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->hasFrame();
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->hasFrame();
    if (const auto* frame = qobject_cast<const QFrame*>(control)) return frame->frameShape() != QFrame::NoFrame;
    return false;
}

bool IsLeftButton(const QEvent* event) { return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton; }

bool IsSpace(const QEvent* event) { return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Space; }

bool IsRichEdit(const QWidget* control) { return qobject_cast<const QTextEdit*>(control) != nullptr; }

// The one-pixel ring around a control's bounds, in its parent.
QRegion RingRegion(const QRect& ring) { return QRegion(ring).subtracted(ring.adjusted(1, 1, -1, -1)); }

}  // namespace

TControlSubClass::TControlSubClass(TFlatTheme& theme, QWidget* control)
    : QObject(&theme), control_(control), theme_(&theme) {
    SavedCtl3D = SavedBorderStyle = HasFrame(control);
    Hooked().insert(control, this);
    control->installEventFilter(this);
    if (IsRichEdit(control)) WatchParent();
    // A control freed without telling anyone leaves no hook behind.
    connect(control, &QObject::destroyed, this, [this, control] {
        Hooked().remove(control);
        UnwatchParent();
        if (theme_) theme_->Forget(this);
        deleteLater();
    });
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::toggled, this, [this] {
            Hot = false;
            Repaint();
        });
        connect(button, &QAbstractButton::pressed, this, &TControlSubClass::Repaint);
        connect(button, &QAbstractButton::released, this, &TControlSubClass::Repaint);
    }
}

TControlSubClass::~TControlSubClass() {
    if (!control_) return;
    QWidget* control = control_;
    Hooked().remove(control);
    control->removeEventFilter(this);
    UnwatchParent();
    if (IsSpeedButton(control)) control->update();
}

TControlSubClass* TControlSubClass::Of(const QWidget* control) { return Hooked().value(control, nullptr); }

// The control is given back as it was: the record never changed its
// properties, so removing the hook and repainting restores it exactly.
void TControlSubClass::Undo() {
    if (QWidget* control = control_) {
        Hooked().remove(control);
        control->removeEventFilter(this);
        disconnect(control, nullptr, this, nullptr);
        UnwatchParent();
        if (IsSpeedButton(control)) control->update();
    }
    control_ = nullptr;
    if (theme_) theme_->Forget(this);
    deleteLater();
}

void TControlSubClass::Repaint() {
    if (control_) control_->update();
    UpdateRing();
}

void TControlSubClass::WatchParent() {
    ringParent_ = control_->parentWidget();
    if (ringParent_) ringParent_->installEventFilter(this);
    UpdateRing();
}

// The parent repaints where the frame was, without it.
void TControlSubClass::UnwatchParent() {
    if (!ringParent_) return;
    ringParent_->removeEventFilter(this);
    ringParent_->update(RingRegion(ring_));
    ringParent_ = nullptr;
}

// The frame is painted again where it was and where it goes.
void TControlSubClass::UpdateRing() {
    if (!ringParent_ || !control_) return;
    ringParent_->update(RingRegion(ring_));
    ring_ = control_->geometry().adjusted(-1, -1, 1, 1);
    ringParent_->update(RingRegion(ring_));
}

bool TControlSubClass::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ringParent_ && watched != control_) {
        if (event->type() != QEvent::Paint) return false;
        if (!theme_ || !theme_->Active()) {
            Undo();
            return false;
        }
        return HandleParentPaint(event);
    }
    if (watched != control_) return false;
    if (!theme_ || !theme_->Active()) {
        // The event goes on to the control as if the record had never been.
        Undo();
        return false;
    }
    LastMessage = event->type();
    if (event->type() == QEvent::Paint) return HandlePaint(event);
    Track(event);
    return false;
}

// The control paints first (a speed button, drawn whole by the painter, not
// at all), then the flat look goes over it.
bool TControlSubClass::HandlePaint(QEvent* event) {
    if (inPaint_) return false;
    QWidget* control = control_;
    if (!IsSpeedButton(control)) {
        inPaint_ = true;
        QCoreApplication::sendEvent(control, event);
        inPaint_ = false;
        if (!control_) return true;
    }
    QPainter painter(control);
    // A push button paints its whole face, and a default one reads it back
    // under its caption: on a layer.
    TWinCanvas canvas(painter, qobject_cast<QPushButton*>(control) ? control->rect() : QRect());
    PaintControl(canvas);
    return true;
}

// The parent paints first, then the frame goes around the control.
bool TControlSubClass::HandleParentPaint(QEvent* event) {
    if (inParentPaint_) return false;
    QWidget* parent = ringParent_;
    inParentPaint_ = true;
    QCoreApplication::sendEvent(parent, event);
    inParentPaint_ = false;
    if (!control_ || !ringParent_ || !control_->isVisible()) return true;
    QPainter painter(parent);
    TWinCanvas canvas(painter);
    PaintRichEditRing(canvas);
    return true;
}

void TControlSubClass::Track(QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        UpdateRing();
        break;
    case QEvent::ParentChange:
        if (ringParent_ != control_->parentWidget()) {
            UnwatchParent();
            WatchParent();
        }
        break;
    case QEvent::FocusIn:
        Hot = true;
        Repaint();
        break;
    case QEvent::FocusOut:
        Hot = false;
        Repaint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // Qt takes a double click as a second press
        if (IsLeftButton(event)) {
            LButtonDown = true;
            Repaint();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (IsLeftButton(event)) {
            LButtonDown = false;
            Repaint();
        }
        break;
    case QEvent::KeyPress:
        if (IsSpace(event)) {
            SpaceDown = true;
            if (!SpaceSeen) Repaint();
            SpaceSeen = true;
        }
        break;
    case QEvent::KeyRelease:
        // Auto-repeat releases come between the repeated presses.
        if (IsSpace(event) && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            SpaceDown = false;
            SpaceSeen = false;
            Repaint();
        }
        break;
    case QEvent::Enter:
        if (control_->isEnabled()) {
            Hot = true;
            Repaint();
        }
        break;
    case QEvent::Leave:
        if (control_->isEnabled()) {
            Hot = false;
            Repaint();
        }
        break;
    case QEvent::EnabledChange:
        if (!control_->isEnabled()) {
            Hot = false;
            Repaint();
        }
        break;
    case QEvent::PaletteChange:
        Repaint();
        break;
    default:
        break;
    }
}
