#include "batch/windows/WorkFrame.h"

TWorkFrame::TWorkFrame(QWidget* parent) : QFrame(parent) {
    setObjectName("WorkFrame");
    hide();  // not shown before the first run
}

void TWorkFrame::Start() {}
