#pragma once
// Pictures of the program's windows for review (window_shots).
#include <QString>
#include <string>

class QWidget;

// Lets pending layouts and paints run, then writes the window as
// OUTPUT_DIR/name and prints the path. False when it cannot be written.
bool SaveShot(QWidget* window, const QString& outDir, const char* name);

// The run window during a run and at its end, in both of its hosts: the
// automatic run's window and the manual orientation window. Runs the
// program's own Start over generated scans written below Scratch (the
// program directory, which holds the frame templates).
bool ShootRunWindows(const QString& outDir, const std::string& scratch);
