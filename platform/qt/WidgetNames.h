#pragma once
// Gives a new control its component name (the Qt objectName, by which tests
// and tools find it) and its hint, shown both as a tool tip and in the
// window's status bar (a window without one, a settings dialog, shows the
// tool tip alone: a status tip goes no further than its window).
#include <QString>

template <class Widget>
Widget* Named(Widget* w, const char* name, const char* hint = nullptr) {
    w->setObjectName(QString::fromLatin1(name));
    if (hint) {
        w->setToolTip(QString::fromUtf8(hint));
        w->setStatusTip(QString::fromUtf8(hint));
    }
    return w;
}
