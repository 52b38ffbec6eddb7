#pragma once
// Pictures of the program's windows for review (window_shots).
#include <QImage>
#include <QString>

class QWidget;

// Lets pending layouts and paints run for a moment.
void Settle();

// Writes the picture as `path` and prints the path. False when it cannot be
// written.
bool SavePicture(const QImage& picture, const QString& path);

// Lets pending layouts and paints run, then writes the window as
// OUTPUT_DIR/name and prints the path. False when it cannot be written.
bool SaveShot(QWidget* window, const QString& outDir, const QString& name);
