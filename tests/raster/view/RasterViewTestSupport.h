#pragma once
// A raster view shown offscreen for tests, with what the screen shows of its
// client (read back from the window's backing store, so partial repaints and
// scrolled contents count as they are) and a full repaint to compare with.
#include "raster/view/RasterView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace viewtest {

// Delivers posted events, repaints included.
inline void Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Resizes the view so that its client measures w x h, and shows it.
inline void ShowWithClient(TRasterView& view, int w, int h) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 3 && view.viewport()->size() != QSize(w, h); ++i) {
        view.resize(view.size() + QSize(w, h) - view.viewport()->size());
        Flush();
    }
    ASSERT_EQ(view.viewport()->size(), QSize(w, h));
}

// The client as the screen shows it.
inline QImage Shown(QWidget& viewport) {
    Flush();
    QWidget* window = viewport.window();
    const QPoint at = viewport.mapTo(window, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), viewport.width(), viewport.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The client painted anew, as a whole.
inline QImage Repainted(QWidget& viewport) {
    return viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Turns the wheel by `delta` (120 a notch; negative towards the operator)
// over client point P.
inline void Wheel(TRasterView& view, QPoint p, int delta) {
    QWheelEvent event(QPointF(p), QPointF(view.viewport()->mapToGlobal(p)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

}  // namespace viewtest
