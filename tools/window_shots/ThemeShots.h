#pragma once
#include <QString>

// Shoots every window of the program with the flat style on and off
// ("NAME-flat.png", "NAME-plain.png"), and the theming tests' form with
// its tool bars in every state ("every-control-*"), its file menu open
// ("menu-open-*") and its pop-up menu ("popup-menu-*"), also with the flat
// menu border ("*-flatmenu.png"). The forms must exist (CreateForms).
bool ShootFlatStyle(const QString& outDir);
