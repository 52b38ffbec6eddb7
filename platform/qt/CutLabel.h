#pragma once
// A label for a text that may be longer than any window is wide (a path):
// it asks its layout for no room for the text, so that the text never
// widens the window, shows what does not fit cut in the middle, and keeps
// the whole text in its tool tip (platform/qt/WholeTextHint.h).
#include <QLabel>

class TCutLabel : public QLabel {
public:
    explicit TCutLabel(QWidget* parent = nullptr);

    // The text, and the tool tip that holds it whole.
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};
