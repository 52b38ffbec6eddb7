#pragma once
// The program's interface font. Its windows are laid out in pixels for the
// 8-point "MS Sans Serif" of the desktop it was designed on; a wider font
// cuts their texts off. Tahoma at 8 points has its metrics (it took its
// place as the dialog font of that desktop). Debian's fonts-wine package
// carries a Tahoma with Cyrillic letters, but outside fontconfig's folders,
// so the program registers it itself. (The package's bitmap "MS Sans Serif"
// reports an average character width of hundreds of pixels, which Qt's size
// hints take at its word.)
#include <QFont>

// Registers the shipped interface fonts with Qt and makes the 8-point
// interface font the application's default. Without the fonts installed
// the default font of the system stays and the windows still work.
void UseInterfaceFont();

// Tahoma at 8 points: what every window of the program uses.
QFont InterfaceFont();
