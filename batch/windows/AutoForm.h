#pragma once
// TAutoForm, the window that hosts automatic runs: the run window's frame
// is docked into pnlFrame; the status bar shows the hint of the control
// under the mouse. It stays on top of the other windows.
#include <QWidget>

class QStatusBar;

class TAutoForm : public QWidget {
public:
    explicit TAutoForm(QWidget* parent = nullptr);

    QWidget* pnlFrame;
    QStatusBar* StatusBar1;

protected:
    bool event(QEvent* event) override;
};

extern TAutoForm* AutoForm;
