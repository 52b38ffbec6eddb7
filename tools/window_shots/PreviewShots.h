#pragma once
// The preview window's pictures for window_shots (PreviewShots.cpp).
#include <functional>
#include <string>

class QWidget;

// Saves a window's picture under a file name; false when it cannot.
using TSaveShot = std::function<bool(QWidget* window, const char* name)>;

// Puts the program's preview window (the forms exist) into its two modes
// on scans generated below `scratch` and saves a picture of each.
bool SavePreviewShots(const std::string& scratch, const TSaveShot& save);
