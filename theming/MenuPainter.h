#pragma once
// Measures and paints the menu items of themed menus: menu-bar items with
// their raised box, drop-down items with the icon column, selection box,
// ticks, glyph, text and short-cut, separators, and the flat border of
// drop-down menus.
#include "theming/WinCanvas.h"

#include <QFont>
#include <QImage>
#include <QString>

class TFlatTheme;

// One menu item as the painter sees it.
struct TMenuItemInfo {
    QString Caption;    // "-" for a separator
    QString ShortCut;   // the short-cut text, empty without one
    QImage Glyph;       // null without one
    bool Enabled = true;
    bool Checked = false;
    bool RadioItem = false;
    bool Default = false;
    bool RightToLeft = false;
    // A top-level item of a menu bar.
    bool MenuBarItem = false;
    // The last top-level item, and the width of the form's client area that
    // the bar fills (DrawMenuBar).
    bool LastBarItem = false;
    int BarWidth = 0;
    // The mouse stands over the item (menu-bar items).
    bool MouseOver = false;
    bool IsSeparator() const { return Caption == QLatin1String("-"); }
};

// The glyph's size; drop-down items count at least IconWidth wide.
QSize GetImageExtent(const TFlatTheme& theme, const TMenuItemInfo& item);

// Widens `width` and raises `height` to what the item needs (they come in
// as the menu measured them). A menu-bar item here is one the measuring
// rule recognises (see FlatStyle).
void MeasureMenuItem(const TFlatTheme& theme, const TMenuItemInfo& item, int& width, int& height);

void DrawMenuItem(TFlatTheme& theme, TWinCanvas& canvas, const TMenuItemInfo& item, TRect r, bool selected);

void DrawCheckedItem(const TFlatTheme& theme, TWinCanvas& canvas, const TMenuItemInfo& item, bool selected,
                     bool hasGlyph, const TRect& box);

// The flat border of a drop-down menu over the menu's own rectangle
// (window coordinates).
void DrawMenuWindowBorder(const TFlatTheme& theme, TWinCanvas& canvas, const TRect& window, bool rightToLeft);

// The point lies in the rectangle with its right edge less 1 and its
// bottom less 2, edges included.
bool IsMouseOverRect(QPoint mouse, const TRect& r);
