/*
 * Shows a frameless hint window next to a point, with its text wrapped to at most 200 pixels.
 * Lines breaks the text with QTextLayout, wrapping inside a word when needed. When the lines will
 * not fit on the screen, it keeps the head and the tail with an ellipsis line between them.
 * MeasureLines turns those lines into a window size with the frame and margins added. ShowAtCorner
 * places that size so the chosen corner sits at the point and keeps the lines for paintEvent,
 * which draws exactly them. A single-shot timer hides the hint after the given time.
 */
#include "ui/Hint.h"

#include "platform/qt/ShownText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <climits>

namespace {
// Width of the text alone; Extra adds the margins and frame.
constexpr int kMaxHintWidth = 200;
constexpr int kMargin = 3;
const QString kGap = QStringLiteral("…");
}  // namespace

THint::THint(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName("HintWnd");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setMargin(kMargin);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The window colour (clWindow), not the tooltip yellow.
    QPalette p = palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Text));
    setPalette(p);
    setAutoFillBackground(true);
    // Each Popup with a timeout restarts the timer, so the hint disappears once, after the last
    // timeout given.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { HideHint(); });
}

void THint::Popup(QPoint p, const std::string& text, int timeoutMs) { ShowTimed(p, TopLeft, timeoutMs, text); }

void THint::ShowTimed(QPoint p, uint8_t corner, int timeoutMs, const std::string& text) {
    // A timeout of zero or less starts no timer; the hint stays until HideHint.
    if (timeoutMs > 0) timer_.start(timeoutMs);
    ShowAtCorner(p, corner, text);
}

QStringList THint::Lines(const QString& text, int lineWidth, int maxLines) const {
    QString laidOut = text;
    // The layout only breaks at a line separator, not at '\n', so explicit line breaks are
    // converted first.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        // The replacement keeps the text's length, so the layout's positions index the original
        // text; the trailing whitespace cut next includes the '\n'.
        QString shown = text.mid(line.textStart(), line.textLength());
        while (!shown.isEmpty() && shown.back().isSpace()) shown.chop(1);
        lines << shown;
    }
    layout.endLayout();
    if (lines.size() > maxLines && maxLines >= 3) {
        // Example: with maxLines 7 and 10 lines, head is 3 and tail is 3, so 3 lines, "…", and the
        // last 3 make 7. Below 3 lines there is no room for the gap, so nothing is cut.
        const qsizetype head = (maxLines - 1) / 2, tail = maxLines - 1 - head;
        lines = lines.mid(0, head) + QStringList{kGap} + lines.mid(lines.size() - tail);
    }
    return lines;
}

int THint::Extra() const { return 2 * (kMargin + frameWidth()); }

QSize THint::MeasureLines(const QStringList& lines) const {
    const QFontMetricsF metrics(font());
    qreal width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // Integer line spacing, as paintEvent steps by it, so the last line always fits.
    const int height = static_cast<int>(lines.size()) * fontMetrics().lineSpacing();
    // Fractional advances are rounded up so no glyph is clipped.
    return {static_cast<int>(std::ceil(width)) + Extra(), height + Extra()};
}

// No line limit: the size of the whole text.
QSize THint::MeasureText(const QString& text) const { return MeasureLines(Lines(text, kMaxHintWidth, INT_MAX)); }

int THint::heightForWidth(int width) const {
    // The offered width minus frame and margins, kept between 1 and 200 pixels.
    return MeasureLines(Lines(text(), std::clamp(width - Extra(), 1, kMaxHintWidth), maxLines_)).height();
}

void THint::ShowAtCorner(QPoint p, uint8_t corner, const std::string& text) {
    const QString qtext = ShownText(text);
    setText(qtext);
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Example: 1040 available pixels, Extra 8 and spacing 16 give (1040 - 8) / 16 = 64 lines. At
    // least one line is allowed.
    maxLines_ = screen ? std::max((screen->availableGeometry().height() - Extra()) / fontMetrics().lineSpacing(), 1)
                       : INT_MAX;
    lines_ = Lines(qtext, kMaxHintWidth, maxLines_);
    const QSize size = MeasureLines(lines_);
    const int w = size.width(), h = size.height();
    QPoint topLeft(0, 0);
    // The point becomes the chosen corner of the hint; any other corner value places the hint at
    // the screen's origin.
    switch (corner) {
        case BottomRight: topLeft = {p.x() - w, p.y() - h}; break;
        case BottomLeft: topLeft = {p.x(), p.y() - h}; break;
        case TopLeft: topLeft = p; break;
        case TopRight: topLeft = {p.x() - w, p.y()}; break;
        default: break;
    }
    // The measured size is set explicitly rather than taken from the label's own size hint.
    setGeometry(QRect(topLeft, size));
    show();
}

// The lines measured, as measured (the label's own wrapping would keep a
// long word whole, past the window's edge).
void THint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int left = frameWidth() + kMargin;
    int top = frameWidth() + kMargin;
    for (const QString& line : lines_) {
        // drawText takes a baseline, so each line is placed ascent pixels below its top.
        painter.drawText(left, top + metrics.ascent(), line);
        top += metrics.lineSpacing();
    }
}

void THint::HideHint() {
    // Stopping the timer keeps a pending timeout from hiding a hint shown later.
    timer_.stop();
    hide();
}
