#include "ui/Hint.h"

#include "platform/qt/ShownText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

namespace {
constexpr int kMaxHintWidth = 200;
constexpr int kMargin = 3;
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
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { HideHint(); });
}

void THint::Popup(QPoint p, const std::string& text, int timeoutMs) { ShowTimed(p, TopLeft, timeoutMs, text); }

void THint::ShowTimed(QPoint p, uint8_t corner, int timeoutMs, const std::string& text) {
    if (timeoutMs > 0) timer_.start(timeoutMs);
    ShowAtCorner(p, corner, text);
}

QSize THint::MeasureText(const QString& text) const {
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, kMaxHintWidth, 10000), Qt::TextWordWrap, text);
    const int extra = 2 * (kMargin + frameWidth());
    return {r.width() + extra, r.height() + extra};
}

void THint::ShowAtCorner(QPoint p, uint8_t corner, const std::string& text) {
    const QString qtext = ShownText(text);
    setText(qtext);
    const QSize size = MeasureText(qtext);
    const int w = size.width(), h = size.height();
    QPoint topLeft(0, 0);
    switch (corner) {
        case BottomRight: topLeft = {p.x() - w, p.y() - h}; break;
        case BottomLeft: topLeft = {p.x(), p.y() - h}; break;
        case TopLeft: topLeft = p; break;
        case TopRight: topLeft = {p.x() - w, p.y()}; break;
        default: break;
    }
    setGeometry(QRect(topLeft, size));
    show();
}

void THint::HideHint() {
    timer_.stop();
    hide();
}
