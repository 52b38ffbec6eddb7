#pragma once
// THint: a small pop-up text window shown next to a screen point (the full
// path of a list entry under the mouse, the name of a file just opened). It
// never takes the focus and hides itself after a time-out; every call
// replaces text and place and restarts the time-out. A text of any length
// keeps it within its screen: a word wider than a line (a long folder
// name) breaks where it must, and lines beyond the screen's height give
// way in the middle of the text.
#include <QLabel>
#include <QPoint>
#include <QStringList>
#include <QTimer>

#include <climits>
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

    // The height the text takes at this width, as the hint shows it.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines a text shows in: broken at word boundaries within
    // `lineWidth` pixels, and within a word that alone is wider (a path);
    // when there are more than `maxLines`, the first and the last ones with
    // "…" between.
    QStringList Lines(const QString& text, int lineWidth, int maxLines) const;
    QSize MeasureLines(const QStringList& lines) const;
    // What the frame and the margins take, across and down.
    int Extra() const;

    QTimer timer_;
    QStringList lines_;       // shown
    int maxLines_ = INT_MAX;  // that the hint's screen holds
};
