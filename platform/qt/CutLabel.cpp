/*
 * Paints the label's text cut in the middle to whatever width the layout gives it, while SetText
 * keeps the whole text in the tool tip.
 */
#include "platform/qt/CutLabel.h"

#include "platform/qt/WholeTextHint.h"

#include <QPainter>
#include <QStyle>

TCutLabel::TCutLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    setProperty(kWholeTextInHint, true);
}

void TCutLabel::SetText(const QString& text) {
    setText(text);
    setToolTip(text);
}

void TCutLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // QLabel's own painting is bypassed: on every paint the text is elided to the room inside the
    // frame and the margins.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}
