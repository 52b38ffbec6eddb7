#pragma once
// THint: a small pop-up text window shown next to a screen point (the full
// path of a list entry under the mouse, the name of a file just opened). It
// never takes the focus and hides itself after a time-out; every call
// replaces text and place and restarts the time-out.
#include <QLabel>
#include <QPoint>
#include <QTimer>
#include <string>

class THint : public QLabel {
public:
    // The hint belongs to `owner` and goes with it.
    explicit THint(QWidget* owner);

    // Which corner of the hint lies on the point.
    enum TCorner : uint8_t { BottomRight = 0, BottomLeft = 1, TopLeft = 2, TopRight = 3 };

    // ShowTimed with the top-left corner at P.
    void Popup(QPoint p, const std::string& text, int timeoutMs);
    // Starts (or restarts) the time-out when it is positive, then shows.
    void ShowTimed(QPoint p, uint8_t corner, int timeoutMs, const std::string& text);
    // Text wraps at 200 pixels; another corner code leaves the measured
    // rectangle where measuring put it (its top-left at the origin).
    void ShowAtCorner(QPoint p, uint8_t corner, const std::string& text);
    void HideHint();

    // The time-out in progress (tests).
    const QTimer& Timer() const { return timer_; }

    // The measured size of a text (wrapped at 200 pixels).
    QSize MeasureText(const QString& text) const;

private:
    QTimer timer_;
};
