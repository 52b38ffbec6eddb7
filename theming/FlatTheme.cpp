// TFlatTheme: creation, the global role and its hand-over, the forms it
// has themed and those waiting, the property setters. The walk over a
// form's components: FlatActivation.cpp.
#include "theming/FlatTheme.h"

#include "theming/ControlSubClass.h"
#include "theming/FlatAdmission.h"
#include "theming/FlatStyle.h"
#include "theming/SystemColors.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace {

// Every instance, in the order they were created (the order in which they
// hear the hand-over).
std::vector<TFlatTheme*>& Instances() {
    static std::vector<TFlatTheme*> instances;
    return instances;
}

TFlatTheme* globalFlatTheme = nullptr;

bool Holds(const std::vector<QPointer<QWidget>>& list, const QWidget* form) {
    return std::any_of(list.begin(), list.end(), [form](const QPointer<QWidget>& f) { return f == form; });
}

void Remove(std::vector<QPointer<QWidget>>& list, const QWidget* form) {
    std::erase_if(list, [form](const QPointer<QWidget>& f) { return f == form || !f; });
}

std::vector<QWidget*> Alive(const std::vector<QPointer<QWidget>>& list) {
    std::vector<QWidget*> forms;
    for (const QPointer<QWidget>& f : list)
        if (f) forms.push_back(f);
    return forms;
}

// A window of the program's own: a main window, window or dialog (not a
// menu, pop-up, tool tip or hint).
bool IsFormWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !qobject_cast<const QMenu*>(w);
}

void RedrawMenuBar(QWidget* form) {
    if (const auto* main = qobject_cast<QMainWindow*>(form))
        if (QWidget* bar = main->menuWidget()) bar->update();
}

}  // namespace

TFlatTheme::TFlatTheme(QWidget* owner)
    : Color(clBtnFace),
      IconBackColor(clBtnFace),
      SelectColor(clHighlight),
      SelectBorderColor(clHighlight),
      DisabledColor(clInactiveCaption),
      SeparatorColor(clBtnFace),
      CheckedColor(clHighlight),
      FontColor(clWindowText),
      font_(QApplication::font("QMenu")),
      menuBarColor_(clBtnFace) {
    ownerForm_ = owner;
    SelectFontColor = FontColor;
    if (owner) BuildPalette(ScreenIsHighColor());
    InstallFlatStyle();
    if (!globalFlatTheme) {
        globalFlatTheme = this;
    } else {
        disableSubclassing_ = true;
        if (Holds(globalFlatTheme->appliedForms_, owner)) {
            globalFlatTheme->ActivateChildren(owner, false, true);
            Remove(globalFlatTheme->appliedForms_, owner);
        }
        Remove(globalFlatTheme->pendingForms_, owner);
    }
    Instances().push_back(this);
    qApp->installEventFilter(this);
}

TFlatTheme::~TFlatTheme() {
    pendingForms_.clear();
    appliedForms_.clear();
    destroying_ = true;
    if (ownerForm_) ActivateChildren(ownerForm_, false, false);
    qApp->removeEventFilter(this);
    std::erase(Instances(), this);
    if (globalFlatTheme == this) {
        globalFlatTheme = nullptr;
        // The first other instance takes the global role over.
        for (TFlatTheme* other : std::vector<TFlatTheme*>(Instances())) other->HandOver(disableSubclassing_);
    }
    for (TControlSubClass* record : std::vector<TControlSubClass*>(records_)) delete record;
}

TFlatTheme* TFlatTheme::Global() { return globalFlatTheme; }

bool TFlatTheme::IsLive(const QObject* instance) {
    const auto& all = Instances();
    return instance && std::find(all.begin(), all.end(), instance) != all.end();
}

void TFlatTheme::BuildPalette(bool highColor) {
    isHighColor_ = highColor;
    parentTint_ = 16;
    hotParentTint_ = 40;
    TPaletteInputs in;
    in.Color = Color;
    in.IconBackColor = IconBackColor;
    in.SelectColor = SelectColor;
    in.SelectBorderColor = SelectBorderColor;
    in.SelectFontColor = SelectFontColor;
    in.MenuBarColor = menuBarColor_;
    in.DisabledColor = DisabledColor;
    in.CheckedColor = CheckedColor;
    in.SeparatorColor = SeparatorColor;
    in.FontColor = FontColor;
    in.UseDimColor = UseDimColor;
    in.UseSystemColors = useSystemColors_;
    palette_ = BuildFlatPalette(in, highColor);
}

std::vector<QWidget*> TFlatTheme::AppliedForms() const { return Alive(appliedForms_); }
std::vector<QWidget*> TFlatTheme::PendingForms() const { return Alive(pendingForms_); }

void TFlatTheme::BecomeGlobal(bool disableSubclassing) {
    globalFlatTheme = this;
    disableSubclassing_ = disableSubclassing;
    ActivateAllForms();
}

// The hand-over message: the first instance to hear it while there is no
// global one becomes it.
void TFlatTheme::HandOver(bool disableSubclassing) {
    if (!globalFlatTheme) BecomeGlobal(disableSubclassing);
}

void TFlatTheme::ActivateAllForms() {
    if (disableSubclassing_) return;
    for (QWidget* form : QApplication::topLevelWidgets()) {
        if (!IsFormWindow(form)) continue;
        if (!Holds(appliedForms_, form)) appliedForms_.push_back(form);
        ActivateChildren(form, active_, true);
    }
}

bool TFlatTheme::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (IsFormWindow(widget))
            FormShown(widget);
        else if (IsFrame(widget))
            FrameShown(widget);
    }
    return false;
}

// A frame docked into a themed form after the form was themed (the run
// window's contents move between their host windows) is themed when it
// shows there.
void TFlatTheme::FrameShown(QWidget* frame) {
    if (!active_ || destroying_ || !Has(flatContainers_, fccFrame)) return;
    QWidget* form = frame->window();
    const bool themedHere = form == ownerForm_ || (!disableSubclassing_ && Holds(appliedForms_, form));
    if (themedHere) ActivateChildren(frame, true, true);
}

// A form shown for the first time is queued while the global look is on
// and themed one turn of the event loop later.
void TFlatTheme::FormShown(QWidget* form) {
    if (globalFlatTheme != this || destroying_ || form == ownerForm_) return;
    if (Holds(seenForms_, form) || Holds(appliedForms_, form)) return;
    seenForms_.push_back(form);
    if (!active_ || disableSubclassing_ || Holds(pendingForms_, form)) return;
    pendingForms_.push_back(form);
    QTimer::singleShot(0, this, [this] { ThemePendingForms(); });
}

void TFlatTheme::ThemePendingForms() {
    for (QWidget* form : Alive(pendingForms_)) {
        appliedForms_.push_back(form);
        ActivateChildren(form, active_, true);
    }
    pendingForms_.clear();
}

void TFlatTheme::ApplyToForms(bool active) {
    ActivateChildren(ownerForm_, active, true);
    RedrawMenuBar(ownerForm_);
    if (disableSubclassing_) return;
    for (QWidget* form : Alive(appliedForms_)) {
        ActivateChildren(form, active, true);
        RedrawMenuBar(form);
    }
}

void TFlatTheme::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    ApplyToForms(on);
}

void TFlatTheme::SetDisableSubclassing(bool on) {
    if (on == disableSubclassing_) return;
    if (globalFlatTheme && globalFlatTheme != this) {
        disableSubclassing_ = true;
        return;
    }
    disableSubclassing_ = on;
    if (on) {
        pendingForms_.clear();
        for (QWidget* form : Alive(appliedForms_)) {
            ActivateChildren(form, false, true);
            RedrawMenuBar(form);
        }
    } else {
        if (!globalFlatTheme) globalFlatTheme = this;
        ActivateAllForms();
    }
}

// Changes a rule of the walk while active: the owner form is unthemed
// under the old rule and themed again under the new one.
void TFlatTheme::Rethemed(const std::function<void()>& change) {
    if (!active_) {
        change();
        return;
    }
    active_ = false;
    ActivateChildren(ownerForm_, false, true);
    active_ = true;
    change();
    ActivateChildren(ownerForm_, true, true);
}

void TFlatTheme::SetFlatControls(TFlatControls set) {
    if (set != flatControls_) Rethemed([&] { flatControls_ = set; });
}

void TFlatTheme::SetFlatContainers(TFlatContainers set) {
    if (set != flatContainers_) Rethemed([&] { flatContainers_ = set; });
}

void TFlatTheme::SetOverrideOwnerDraw(bool on) {
    Rethemed([&] { overrideOwnerDraw_ = on; });
}

void TFlatTheme::SetFont(const QFont& font) {
    font_ = font;
    RedrawMenuBar(ownerForm_);
}

void TFlatTheme::SetMenuBarColor(TColor color) {
    menuBarColor_ = color;
    RedrawMenuBar(ownerForm_);
}

void TFlatTheme::SetUseSystemColors(bool on) {
    useSystemColors_ = on;
    RedrawMenuBar(ownerForm_);
}

void TFlatTheme::Forget(TControlSubClass* record) { std::erase(records_, record); }
