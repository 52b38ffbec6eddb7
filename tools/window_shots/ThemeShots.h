#pragma once
#include <QString>

// Shoots every window of the program with the flat style on and off
// ("NAME-flat.png", "NAME-plain.png"), and a test form with a menu bar, a
// tool bar and a pop-up menu, which no window of the program has. The
// forms must exist (CreateForms).
bool ShootFlatStyle(const QString& outDir);
