// The walk over a form's components: menus get their item handlers, tool
// bars and control bars theirs, admitted controls a record each.
#include "theming/ControlSubClass.h"
#include "theming/FlatAdmission.h"
#include "theming/FlatHandlers.h"
#include "theming/FlatTheme.h"

#include <QAction>
#include <QEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// A menu shown from an item of another menu or of a menu bar.
bool IsSubMenu(const QMenu* menu) {
    for (const QObject* holder : menu->menuAction()->associatedObjects())
        if (qobject_cast<const QMenu*>(holder) || qobject_cast<const QMenuBar*>(holder)) return true;
    return false;
}

// A band of a control bar: a tool bar that can be moved about the tool
// bar area of a main window, by its grip.
bool IsControlBarBand(const QToolBar* bar) {
    return bar->isMovable() && qobject_cast<const QMainWindow*>(bar->parentWidget());
}

// Qt menus keep their measures between pop-ups; Windows measures again.
void Remeasure(QWidget* menu) {
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(menu, &change);
}

// Components a container owns: its descendants, not those of a frame
// (which owns its own) or of another window (another form).
template <class Visit>
void ForEachOwned(QObject* container, const Visit& visit) {
    for (QObject* child : container->children()) {
        visit(child);
        if (auto* w = qobject_cast<QWidget*>(child))
            if ((w->isWindow() && !qobject_cast<QMenu*>(w)) || IsFrame(w)) continue;
        ForEachOwned(child, visit);
    }
}

}  // namespace

void TFlatTheme::ActivateChildren(QObject* container, bool active, bool invalidate) {
    if (!container) return;
    ForEachOwned(container, [&](QObject* c) { ActivateComponent(c, active, invalidate); });
}

void TFlatTheme::ActivateComponent(QObject* c, bool active, bool invalidate) {
    if (auto* bar = qobject_cast<QMenuBar*>(c)) {
        if (!Has(flatControls_, fcMainMenu) || Tag(bar) == kTagNotFlat) return;
        ActivateMenu(bar, bar->actions(), active);
        // The bar is built and measured again.
        if (!bar->actions().isEmpty()) {
            QAction* first = bar->actions().first();
            const QString caption = first->text();
            first->setText(caption + " ");
            first->setText(caption);
        }
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(c)) {
        if (Has(flatControls_, fcPopupMenu) && !IsSubMenu(menu)) {
            ActivateMenu(menu, menu->actions(), active);
            Remeasure(menu);
        }
        return;
    }
    auto* widget = qobject_cast<QWidget*>(c);
    if (!widget) return;
    if (auto* bar = qobject_cast<QToolBar*>(widget)) {
        // Qt's tool bar buttons are flat (auto-raised) already.
        if (Has(flatControls_, fcToolbar) && (!active || !bar->actions().isEmpty()))
            ActivateBar(bar, kOnCustomDrawButton, active, invalidate);
        if (Has(flatControls_, fcControlbar) && IsControlBarBand(bar))
            ActivateBar(bar, kOnBandPaint, active, invalidate);
    }
    ActivateControl(widget, active, invalidate);
    if (IsFrame(widget) && Has(flatContainers_, fccFrame)) ActivateChildren(widget, active, invalidate);
}

void TFlatTheme::ActivateBar(QToolBar* bar, const char* handler, bool active, bool invalidate) {
    if (active) {
        if (!HasHandler(bar, handler) || IsOwnHandler(bar, handler) || overrideOwnerDraw_) SetOwnHandler(bar, handler, this);
    } else if (IsOwnHandler(bar, handler)) {
        ClearHandler(bar, handler);
    }
    if (invalidate) bar->update();
}

void TFlatTheme::ActivateMenu(QObject* menu, const QList<QAction*>& items, bool active) {
    for (QAction* item : items) {
        menu->setProperty(kOwnerDraw, active);
        ActivateMenuItemTree(item, active);
    }
}

void TFlatTheme::ActivateMenuItemTree(QAction* item, bool active) {
    ActivateMenuItem(item, active);
    if (QMenu* sub = item->menu()) {
        sub->setProperty(kOwnerDraw, active);
        for (QAction* child : sub->actions()) ActivateMenuItemTree(child, active);
        Remeasure(sub);
    }
}

void TFlatTheme::ActivateMenuItem(QAction* item, bool active) {
    for (const char* handler : {kOnDrawItem, kOnMeasureItem}) {
        if (!active) {
            if (IsOwnHandler(item, handler)) ClearHandler(item, handler);
        } else if (Tag(item) != kTagNotFlat) {
            // A handler of the program's own is kept unless told otherwise.
            if (!HasHandler(item, handler) || IsOwnHandler(item, handler) || overrideOwnerDraw_)
                SetOwnHandler(item, handler, this);
        }
    }
}

void TFlatTheme::ActivateControl(QWidget* control, bool active, bool invalidate) {
    if (!AdmittedControl(control, flatControls_, flatContainers_)) return;
    TControlSubClass* record = TControlSubClass::Of(control);
    if (active) {
        if (!record && Tag(control) != kTagNotFlat && Tag(control->parentWidget()) != kTagNotFlat)
            records_.push_back(new TControlSubClass(*this, control));
    } else if (record && record->Theme() == this) {
        // Given back now: a rule changed while active (FlatControls) must
        // not leave the old look on a control the new rule leaves out.
        record->Release();
    }
    if (invalidate) control->update();
}
