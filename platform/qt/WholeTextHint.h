#pragma once
// A control whose text may be longer than the control shows (a path, a
// mount point) keeps its whole text in its tool tip, and says so by a
// property, which the windows' text-fit test reads to accept the cut text.
#include <QObject>
#include <QWidget>

inline constexpr const char* kWholeTextInHint = "wholeTextInHint";

// Keeps the control's tool tip its whole text, as `textChanged` reports it.
template <class Widget, class Signal>
void ShowWholeTextInToolTip(Widget* w, Signal textChanged) {
    w->setProperty(kWholeTextInHint, true);
    QObject::connect(w, textChanged, w, &QWidget::setToolTip);
}
