/*
 * Resolves TColor values to RGB. A plain colour keeps its low 24 bits, and a system colour is read
 * from the application palette through kSystemColors, whose order must match TSystemColor.
 */
#include "theming/SystemColors.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>

namespace {

struct TPaletteEntry {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// Index = TSystemColor.
constexpr TPaletteEntry kSystemColors[] = {
    {QPalette::Active, QPalette::Button},          // clBtnFace
    {QPalette::Active, QPalette::Highlight},       // clHighlight
    {QPalette::Active, QPalette::Dark},            // clBtnShadow
    {QPalette::Active, QPalette::Base},            // clWindow
    {QPalette::Active, QPalette::WindowText},      // clWindowText
    {QPalette::Disabled, QPalette::WindowText},    // clInactiveCaption (dimmed text)
};

}  // namespace

TColor ColorToRGB(TColor color) {
    if (!(color & kSystemColorFlag)) return color & 0xFFFFFF;
    const unsigned index = color & 0xFF;
    // A system index outside the table gives black (0).
    if (index >= std::size(kSystemColors)) return 0;
    const TPaletteEntry& entry = kSystemColors[index];
    return FromQColor(QApplication::palette().color(entry.Group, entry.Role));
}

bool ScreenIsHighColor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the screen counts as high colour.
    return !screen || screen->depth() >= 16;
}
