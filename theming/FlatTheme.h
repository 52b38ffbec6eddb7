#pragma once
// TFlatTheme gives the windows of the program a flat look: while Active it
// paints the menus (MenuPainter), the tool bars (ToolBarPainter) and the
// standard controls (ControlSubClass, ControlPainters) of its owner form
// and, as the application's first instance (the global one), of every
// form of the application, including forms shown later.
//
// On Qt: menus and tool bars are painted by one application-wide proxy
// style (FlatStyle) that asks the instance recorded on a menu item or tool
// bar; controls get an event filter with a record each; the Tag of a
// widget, menu or action is its dynamic property "Tag"; forms created
// later are found when they are first shown.
#include "theming/FlatPalette.h"
#include "theming/FlatTypes.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TControlSubClass;

class TFlatTheme : public QObject {
public:
    // The owner is the form, which keeps the instance (not as a Qt child:
    // the instance gives the form's controls back when it goes, so it must
    // go before them). Without an owner only the global role themes forms.
    explicit TFlatTheme(QWidget* owner);
    ~TFlatTheme() override;
    TFlatTheme(const TFlatTheme&) = delete;
    TFlatTheme& operator=(const TFlatTheme&) = delete;

    // The application's global instance, or null.
    static TFlatTheme* Global();
    // The instance is alive (handlers recorded on menus and bars may
    // outlive theirs).
    static bool IsLive(const QObject* instance);

    bool Active() const { return active_; }
    void SetActive(bool on);
    TFlatControls FlatControls() const { return flatControls_; }
    void SetFlatControls(TFlatControls set);
    TFlatContainers FlatContainers() const { return flatContainers_; }
    void SetFlatContainers(TFlatContainers set);
    bool DisableSubclassing() const { return disableSubclassing_; }
    void SetDisableSubclassing(bool on);
    bool OverrideOwnerDraw() const { return overrideOwnerDraw_; }
    void SetOverrideOwnerDraw(bool on);
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    TColor MenuBarColor() const { return menuBarColor_; }
    void SetMenuBarColor(TColor color);
    bool UseSystemColors() const { return useSystemColors_; }
    void SetUseSystemColors(bool on);

    // Stored only: they take effect through the palette, built at creation,
    // or where the painters read them.
    uint8_t DimLevel = 30;
    uint8_t GrayLevel = 10;
    TColor Color;
    bool DrawMenuBar = false;
    TColor IconBackColor;
    TColor SelectColor;
    TColor SelectBorderColor;
    TColor SelectFontColor;
    TColor DisabledColor;
    TColor SeparatorColor;
    TColor CheckedColor;
    int IconWidth = 24;
    bool DrawSelect = true;
    bool UseDimColor = false;
    bool Gradient = false;
    bool FlatMenu = false;
    bool AutoDetect = false;

    // The colour of Font (menu texts); SelectFontColor starts as it.
    TColor FontColor;

    // What the painters read.
    const TFlatPalette& Palette() const { return palette_; }
    TFlatPalette& Palette() { return palette_; }
    bool IsHighColor() const { return isHighColor_; }
    int ParentTint() const { return parentTint_; }
    int HotParentTint() const { return hotParentTint_; }
    QWidget* OwnerForm() const { return ownerForm_; }
    // Builds the palette from the colour properties (at creation).
    void BuildPalette(bool highColor);

    // Forms themed besides the owner form, and forms waiting to be.
    std::vector<QWidget*> AppliedForms() const;
    std::vector<QWidget*> PendingForms() const;

    // Themes (active) or unthemes every component the container owns.
    void ActivateChildren(QObject* container, bool active, bool invalidate);
    // Themes or unthemes one component by its kind.
    void ActivateComponent(QObject* component, bool active, bool invalidate);
    // Themes every form of the application (global role only).
    void ActivateAllForms();

protected:
    // The hook on the application: forms shown for the first time.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TControlSubClass;
    void BecomeGlobal(bool disableSubclassing);
    void HandOver(bool disableSubclassing);
    void FormShown(QWidget* form);
    void FrameShown(QWidget* frame);
    void ThemePendingForms();
    void ApplyToForms(bool active);
    void Rethemed(const std::function<void()>& change);
    void ActivateMenu(QObject* menu, const QList<QAction*>& items, bool active);
    void ActivateMenuItemTree(QAction* item, bool active);
    void ActivateMenuItem(QAction* item, bool active);
    void ActivateControl(QWidget* control, bool active, bool invalidate);
    void ActivateBar(QToolBar* bar, const char* handler, bool active, bool invalidate);
    void Forget(TControlSubClass* record);

    QPointer<QWidget> ownerForm_;
    TFlatPalette palette_;
    QFont font_;
    bool isHighColor_ = true;
    int parentTint_ = 16;
    int hotParentTint_ = 40;
    bool destroying_ = false;
    bool active_ = false;
    bool disableSubclassing_ = false;
    bool overrideOwnerDraw_ = false;
    bool useSystemColors_ = true;
    TColor menuBarColor_;
    TFlatControls flatControls_ = kAllFlatControls;
    TFlatContainers flatContainers_ = kAllFlatContainers;
    std::vector<QPointer<QWidget>> pendingForms_;
    std::vector<QPointer<QWidget>> appliedForms_;
    std::vector<QPointer<QWidget>> seenForms_;
    std::vector<TControlSubClass*> records_;
};
