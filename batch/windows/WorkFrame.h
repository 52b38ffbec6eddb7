#pragma once
// TWorkFrame, the content of the run window. For now only the frame and the
// call that starts a run, which does nothing yet.
#include <QFrame>

class TWorkFrame : public QFrame {
public:
    explicit TWorkFrame(QWidget* parent = nullptr);

    // Runs one batch with the current settings and the main window's
    // selection; returns when the run is over.
    void Start();
};
