/*
 * Routes Qt's painting and measuring of menus, menu items, tool buttons, tool-bar separators,
 * handles and bands through the flat painters whenever a live TFlatTheme is recorded on the
 * widget, its tool bar or its actions. Otherwise every override falls through to QProxyStyle and
 * so to Fusion. ItemOf matches a menu item to its QAction, the holder must be owner-drawn with a
 * handler on that item, and ItemInfo describes it to the painters. Painting can use item geometry;
 * measuring cannot, since it runs during layout.
 */
#include "theming/FlatStyle.h"

#include "theming/FlatAdmission.h"
#include "theming/FlatHandlers.h"
#include "theming/FlatTheme.h"
#include "theming/FlatDrawing.h"
#include "theming/MenuPainter.h"
#include "theming/SystemColors.h"
#include "theming/ToolBarPainter.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {

// The caption is the text before the first tab, which separates it from the shortcut:
// "Open\tCtrl+O" gives "Open", and text with no tab is returned whole.
QString Caption(const QString& text) { return text.section('\t', 0, 0); }

// The frame of a themed menu: the flat border is 3 pixels wide (outline
// and inner band, or outline and shadow); the base style's frame is one
// line, drawn with its menu panel, which counts none.
int MenuFrameWidth(const TFlatTheme& theme, const QStyle* base, const QWidget* menu) {
    if (theme.FlatMenu) return 3;
    // A base style reporting a panel width of 0 still gets a 1-pixel frame, so the ring clipped in
    // PaintMenuFrame is never empty.
    return std::max(1, base->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu));
}

// The item an option describes: when painting (the menu is laid out) the
// action at its rectangle, else the first whose caption it carries (a menu
// measures its items while it lays itself out).
QAction* ItemOf(const QWidget* holder, const QStyleOptionMenuItem* option, bool laidOut) {
    QList<QAction*> actions;
    QAction* at = nullptr;
    if (const auto* menu = qobject_cast<const QMenu*>(holder)) {
        actions = menu->actions();
        if (laidOut) at = menu->actionAt(option->rect.center());
        // The action under the rectangle's centre counts only if its geometry equals the option's
        // rectangle exactly; otherwise the caption search below decides.
        if (at && menu->actionGeometry(at) == option->rect) return at;
    } else if (const auto* bar = qobject_cast<const QMenuBar*>(holder)) {
        actions = bar->actions();
        if (laidOut) at = bar->actionAt(option->rect.center());
        if (at && bar->actionGeometry(at) == option->rect) return at;
    }
    const bool separator = option->menuItemType == QStyleOptionMenuItem::Separator;
    const QString caption = Caption(option->text);
    // Separators match the first visible separator, and other items the first visible
    // non-separator with the same caption. So items sharing a caption resolve to the same action,
    // and no match gives null.
    for (QAction* a : actions)
        if (a->isVisible() && (separator ? a->isSeparator() : !a->isSeparator() && a->text() == caption)) return a;
    return nullptr;
}

// The instance that paints (or measures) the item, when its menu is
// owner-drawn.
TFlatTheme* ItemPainter(const QWidget* holder, const QAction* item, const char* handler) {
    // Both are needed: the holder must be marked owner-drawn, and the item itself must carry a
    // live own handler under the given name.
    if (!item || !OwnerDraw(holder)) return nullptr;
    return FlatHandler(item, handler);
}

QAction* LastVisible(const QMenuBar* bar) {
    const QList<QAction*> actions = bar->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

// Measured as a menu-bar item: the item stands on the owner form's menu
// bar (by name). A form without a menu bar has no menu-bar items.
bool MeasuredAsBarItem(const TFlatTheme& theme, const QWidget* holder) {
    const auto* main = qobject_cast<const QMainWindow*>(theme.OwnerForm());
    const auto* ownBar = main ? qobject_cast<const QMenuBar*>(main->menuWidget()) : nullptr;
    // The holder must itself be a QMenuBar, and the owner form must be a QMainWindow whose menu
    // widget is a QMenuBar; the two bars are matched by objectName, not by pointer.
    return ownBar && qobject_cast<const QMenuBar*>(holder) && ownBar->objectName() == holder->objectName();
}

TMenuItemInfo ItemInfo(const QWidget* holder, const QAction* action, const QStyleOptionMenuItem* option) {
    TMenuItemInfo item;
    const bool separator = option->menuItemType == QStyleOptionMenuItem::Separator;
    item.Caption = separator ? QStringLiteral("-") : Caption(option->text);
    // section('\t', 1) keeps everything from the first tab on, so "Open\tCtrl+O" gives "Ctrl+O";
    // separators get the caption "-" and no shortcut.
    item.ShortCut = separator ? QString() : option->text.section('\t', 1);
    if (!option->icon.isNull()) {
        // The glyph is rendered at the application style's small-icon size.
        const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
        item.Glyph = option->icon.pixmap(side, side).toImage();
    }
    item.Enabled = option->state & QStyle::State_Enabled;
    item.Checked = option->checkType != QStyleOptionMenuItem::NotCheckable && option->checked;
    item.RadioItem = option->checkType == QStyleOptionMenuItem::Exclusive;
    item.RightToLeft = option->direction == Qt::RightToLeft;
    if (const auto* menu = qobject_cast<const QMenu*>(holder)) item.Default = action && menu->defaultAction() == action;
    if (const auto* bar = qobject_cast<const QMenuBar*>(holder)) {
        item.MenuBarItem = true;
        item.LastBarItem = action && LastVisible(bar) == action;
        item.BarWidth = bar->width();
        item.MouseOver = IsMouseOverRect(bar->mapFromGlobal(QCursor::pos()), TRect::From(option->rect));
    }
    return item;
}

void DrawSubMenuArrow(const QStyle* base, const QStyleOptionMenuItem* option, QPainter* painter, const QWidget* w) {
    QStyleOption arrow = *option;
    const int side = 8;
    // The arrow is an 8-pixel square 4 pixels inside the right edge, centred vertically: for a
    // rectangle with right() 199 and centre y 10 it is QRect(187, 6, 8, 8).
    arrow.rect = QRect(option->rect.right() - side - 4, option->rect.center().y() - side / 2, side, side);
    base->drawPrimitive(option->direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                             : QStyle::PE_IndicatorArrowRight,
                        &arrow, painter, w);
}

bool DrawThemedMenuItem(const QStyle* base, const QStyleOption* option, QPainter* painter, const QWidget* holder) {
    const auto* opt = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!opt) return false;
    QAction* action = ItemOf(holder, opt, true);
    TFlatTheme* theme = ItemPainter(holder, action, kOnDrawItem);
    if (!theme) return false;
    const TMenuItemInfo item = ItemInfo(holder, action, opt);
    bool selected = opt->state & QStyle::State_Selected;
    // A menu-bar item is drawn selected only while it is also sunken, so hover alone does not
    // select it.
    if (item.MenuBarItem) selected = selected && (opt->state & QStyle::State_Sunken);
    {
        // On a layer, so that a default item's text reads the colours under
        // it; a bar item may fill the rest of its bar, a drop-down item the
        // row below it.
        const QRect area = item.MenuBarItem ? holder->rect() : opt->rect.adjusted(0, 0, 0, 1);
        TWinCanvas canvas(*painter, area);
        DrawMenuItem(*theme, canvas, item, TRect::From(opt->rect), selected);
    }
    // The arrow is drawn by the base style after the canvas has gone out of scope, and only while
    // the theme is active.
    if (opt->menuItemType == QStyleOptionMenuItem::SubMenu && theme->Active()) DrawSubMenuArrow(base, opt, painter, holder);
    return true;
}

// A tool button's bar is its parent widget; a null button or a parent that is not a tool bar gives
// null, and FlatHandler then returns null too.
const QToolBar* BarOf(const QWidget* button) { return qobject_cast<const QToolBar*>(button ? button->parentWidget() : nullptr); }

TToolBarInfo BarInfo(const QToolBar* bar) {
    TToolBarInfo info;
    info.Color = FromQColor(bar->palette().color(bar->backgroundRole()));
    info.ShowCaptions = bar->toolButtonStyle() != Qt::ToolButtonIconOnly;
    info.List = bar->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    return info;
}

QImage Pixmap(const QIcon& icon, QSize size, QIcon::Mode mode, QIcon::State state) {
    return icon.pixmap(size, mode, state).toImage();
}

unsigned DrawState(const QStyleOptionToolButton* opt, const QToolButton* button) {
    unsigned state = 0;
    if (!(opt->state & QStyle::State_Enabled)) state |= cdsDisabled;
    // Hot requires the button to be enabled as well as under the mouse. Sunken maps to
    // cdsSelected, and the checked state is read from the button, not the option.
    if ((opt->state & QStyle::State_MouseOver) && (opt->state & QStyle::State_Enabled)) state |= cdsHot;
    if (opt->state & QStyle::State_Sunken) state |= cdsSelected;
    if (button->isChecked()) state |= cdsChecked;
    return state;
}

bool DrawThemedToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) {
    const auto* button = qobject_cast<const QToolButton*>(widget);
    const QToolBar* bar = BarOf(button);
    TFlatTheme* theme = FlatHandler(bar, kOnCustomDrawButton);
    const auto* opt = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    // Fusion paints the button when the bar has no live own handler, the option is not a
    // tool-button option, or the theme is inactive.
    if (!theme || !opt || !theme->Active()) return false;
    TToolButtonInfo b;
    b.R = TRect::From(opt->rect);
    // DropDown needs both the menu-button-popup mode and a menu. Otherwise a checkable button gets
    // the Check style, and any other button keeps TToolButtonInfo's default style.
    if (button->popupMode() == QToolButton::MenuButtonPopup && button->menu())
        b.Style = TToolButtonStyle::DropDown;
    else if (button->isCheckable())
        b.Style = TToolButtonStyle::Check;
    b.Down = button->isChecked() || button->isDown();
    b.HasDropdownMenu = button->menu() != nullptr;
    b.Enabled = button->isEnabled();
    b.RightToLeft = button->layoutDirection() == Qt::RightToLeft;
    b.Caption = button->text();
    // The button's hot and disabled images are its icon's modes: the hot
    // one when the icon was given one.
    const QIcon icon = button->icon();
    const QIcon::State on = button->isChecked() ? QIcon::On : QIcon::Off;
    if (!icon.isNull()) {
        b.Image = Pixmap(icon, opt->iconSize, QIcon::Normal, on);
        // The hot and disabled images are filled only when HasOwnImage reports an image of the
        // icon's own for that mode; otherwise they stay empty.
        if (HasOwnImage(icon, QIcon::Active, on)) b.HotImage = Pixmap(icon, opt->iconSize, QIcon::Active, on);
        if (HasOwnImage(icon, QIcon::Disabled, on)) b.DisabledImage = Pixmap(icon, opt->iconSize, QIcon::Disabled, on);
    }
    TWinCanvas canvas(*painter);
    ToolBarDrawButton(*theme, canvas, BarInfo(bar), b, DrawState(opt, button));
    return true;
}

// A separator of a themed tool bar; it paints itself with the bar as the
// widget, so it is found as the painter's device.
bool DrawThemedSeparator(const QStyleOption* option, QPainter* painter, const QWidget* widget) {
    const auto* bar = qobject_cast<const QToolBar*>(widget);
    TFlatTheme* theme = FlatHandler(bar, kOnCustomDrawButton);
    if (!theme || !theme->Active()) return false;
    // The separator widget is the painter's device. The tag comes from the separator action that
    // owns that widget, with the last such match winning, or 0 when none matches.
    const auto* separator = dynamic_cast<const QWidget*>(painter->device());
    int tag = 0;
    for (QAction* a : bar->actions())
        if (a->isSeparator() && bar->widgetForAction(a) == separator) tag = Tag(a);
    TWinCanvas canvas(*painter);
    DrawToolBarSeparator(canvas, BarInfo(bar), TRect::From(option->rect), tag, theme->IsHighColor());
    return true;
}

TFlatTheme* BandPainter(const QWidget* widget) {
    TFlatTheme* theme = FlatHandler(widget, kOnBandPaint);
    return theme && theme->Active() ? theme : nullptr;
}

// A band with its grip across the handle: a vertical bar is painted
// transposed, so that its grip lies across the top.
void PaintBand(const TFlatTheme& theme, const QStyleOption* option, QPainter* painter, const QWidget* bar) {
    const TColor color = FromQColor(bar->palette().color(bar->backgroundRole()));
    QRect r = option->rect;
    painter->save();
    if (!(option->state & QStyle::State_Horizontal)) {
        // The matrix swaps x and y and is combined with the painter's current transform. The
        // rectangle is swapped to match, so (x 0, y 5, w 20, h 100) becomes (x 5, y 0, w 100, h
        // 20).
        painter->setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
        r = QRect(r.y(), r.x(), r.height(), r.width());
    }
    {
        // The canvas lives in its own block so that it is destroyed before restore() undoes the
        // transform.
        TWinCanvas canvas(*painter);
        ControlBarPaint(theme, canvas, color, TRect::From(r));
    }
    painter->restore();
}

TFlatTheme* MenuPainterOf(const QWidget* widget) {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu || !OwnerDraw(menu)) return nullptr;
    for (const QAction* a : menu->actions())
        if (TFlatTheme* theme = FlatHandler(a, kOnDrawItem)) return theme->Active() ? theme : nullptr;
    return nullptr;
}

// The frame of a themed menu: the flat border (FlatMenu), or the base
// style's own, which it draws with its menu panel.
void PaintMenuFrame(const TFlatTheme& theme, const QStyle* base, const QStyleOption* option, QPainter* painter,
                    const QWidget* menu) {
    if (theme.FlatMenu) {
        TWinCanvas canvas(*painter);
        DrawMenuWindowBorder(theme, canvas, TRect::From(option->rect), option->direction == Qt::RightToLeft);
        return;
    }
    const int width = MenuFrameWidth(theme, base, menu);
    const QRect r = option->rect;
    painter->save();
    // Clips to the ring between the rectangle and its inset by the frame width, intersected with
    // any existing clip, so the base panel paints only its frame: with width 1, only the outermost
    // pixel on each side remains.
    painter->setClipRegion(QRegion(r).subtracted(r.adjusted(width, width, -width, -width)), Qt::IntersectClip);
    base->drawPrimitive(QStyle::PE_PanelMenu, option, painter, menu);
    painter->restore();
}

}  // namespace

TFlatStyle::TFlatStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

void InstallFlatStyle() {
    // Each TFlatTheme constructor calls this; the check keeps an installed TFlatStyle in place
    // instead of replacing it with a new one.
    if (!dynamic_cast<TFlatStyle*>(QApplication::style())) QApplication::setStyle(new TFlatStyle);
}

void TFlatStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    switch (element) {
    case CE_MenuItem:
    case CE_MenuBarItem:
        if (DrawThemedMenuItem(baseStyle(), option, painter, widget)) return;
        break;
    case CE_ToolBar:
        if (TFlatTheme* theme = BandPainter(widget)) {
            PaintBand(*theme, option, painter, widget);
            return;
        }
        break;
    case CE_MenuBarEmptyArea:
        if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            const QList<QAction*> items = bar->actions();
            // The bar's theme is the handler of its first action; an empty or non-owner-drawn bar
            // leaves the empty area to Fusion.
            TFlatTheme* theme = items.isEmpty() || !OwnerDraw(bar) ? nullptr : FlatHandler(items.first(), kOnDrawItem);
            if (theme && theme->Active() && theme->DrawMenuBar) {
                // The rest of the bar is filled with MenuBarColor; without DrawMenuBar, Fusion
                // paints it.
                painter->fillRect(option->rect, ToQColor(theme->MenuBarColor()));
                return;
            }
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TFlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    switch (element) {
    case PE_PanelMenu:
        if (TFlatTheme* theme = MenuPainterOf(widget)) {
            TWinCanvas canvas(*painter);
            const TRect r = TRect::From(option->rect);
            canvas.FillRect(r, theme->Palette().MenuBack);
            const bool rtl = option->direction == Qt::RightToLeft;
            // The icon column is IconWidth wide on the leading side: for Left 0, Right 200 and
            // IconWidth 24 it spans 0 to 24, or 176 to 200 when right to left.
            canvas.FillRect(rtl ? TRect{r.Right - theme->IconWidth, r.Top, r.Right, r.Bottom}
                                : TRect{r.Left, r.Top, r.Left + theme->IconWidth, r.Bottom},
                            theme->Palette().IconBack);
            return;
        }
        break;
    case PE_FrameMenu:
        if (TFlatTheme* theme = MenuPainterOf(widget)) {
            PaintMenuFrame(*theme, baseStyle(), option, painter, widget);
            return;
        }
        break;
    case PE_IndicatorToolBarSeparator:
        if (DrawThemedSeparator(option, painter, widget)) return;
        break;
    case PE_IndicatorToolBarHandle:
        if (BandPainter(widget)) return;  // the band's grip is painted with the band
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TFlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
    if (control == CC_ToolButton && DrawThemedToolButton(option, painter, widget)) return;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QSize TFlatStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    QSize measured = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuItem && type != CT_MenuBarItem) return measured;
    const auto* opt = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!opt) return measured;
    // The item is looked up as not laid out, since a menu measures while laying itself out; the
    // caption search is used instead of item geometry.
    const QAction* action = ItemOf(widget, opt, false);
    TFlatTheme* theme = ItemPainter(widget, action, kOnMeasureItem);
    if (!theme) return measured;
    TMenuItemInfo item = ItemInfo(widget, action, opt);
    // This replaces the flag ItemInfo set: an item is measured as a menu-bar item only on the
    // owner form's own menu bar.
    item.MenuBarItem = MeasuredAsBarItem(*theme, widget);
    int width = measured.width(), height = measured.height();
    MeasureMenuItem(*theme, item, width, height);
    return QSize(width, height);
}

int TFlatStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (TFlatTheme* theme = MenuPainterOf(widget)) {
        // Owner-drawn items fill the menu inside its frame, as on Windows.
        if (metric == PM_MenuHMargin || metric == PM_MenuVMargin) return 0;
        // The panel width equals the frame PaintMenuFrame draws (3 with FlatMenu), so items are
        // laid out inside it.
        if (metric == PM_MenuPanelWidth) return MenuFrameWidth(*theme, baseStyle(), widget);
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
