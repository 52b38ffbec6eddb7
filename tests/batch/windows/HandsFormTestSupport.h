#pragma once
// An operator at the manual orientation window: a script of steps (keys,
// buttons, clicks, pauses, a stop) played from inside HandsOrient's own event
// loop, each step after the pause of the one before, with snapshots of the
// window taken along the way.
#include "batch/windows/HandsForm.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"
#include "tests/raster/view/RasterViewTestSupport.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace handstest {

// What the window showed at one moment of a script.
struct TSnapshot {
    int32_t PointCount = 0;
    TPoint Marker;
    std::string Caption;
    std::string CancelText;
    bool CancelEnabled = false;
    std::string RepeatText;
    bool RepeatEnabled = false;
    bool operator==(const TSnapshot&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TSnapshot& s) {
    return out << "{points " << s.PointCount << ", marker " << s.Marker.X << "," << s.Marker.Y << ", \""
               << s.Caption << "\", \"" << s.CancelText << "\" " << s.CancelEnabled << ", \"" << s.RepeatText
               << "\" " << s.RepeatEnabled << "}";
}

inline TSnapshot Snapshot(const THandsForm& form) {
    return {form.PointCount(),
            form.MarkerPos(),
            form.windowTitle().toStdString(),
            form.btnCancelPnt->text().toStdString(),
            form.btnCancelPnt->isEnabled(),
            form.btnRepeatPnt->text().toStdString(),
            form.btnRepeatPnt->isEnabled()};
}

// A key pressed and released on the view (the focus of the window).
inline void Press(THandsForm& form, int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, shift);
    QCoreApplication::sendEvent(form.View, &event);
}
inline void Release(THandsForm& form, int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyRelease, key, shift);
    QCoreApplication::sendEvent(form.View, &event);
}
inline void Tap(THandsForm& form, int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    Press(form, key, shift);
    Release(form, key, shift);
}

// Ctrl + double click on raster pixel P, scrolled into view first, as the
// mouse does it: press, release, double click, release.
inline void CtrlDoubleClick(THandsForm& form, const TPoint& p) {
    TRasterView& view = *form.View;
    TPoint q = view.RasterToClient(p);
    if (q.X < 0 || q.Y < 0 || q.X >= view.ClientWidth() || q.Y >= view.ClientHeight()) {
        view.CenterOn(p);
        q = view.RasterToClient(p);
    }
    QWidget* client = view.viewport();
    const QPoint at(q.X, q.Y);
    QTest::mousePress(client, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(client, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseDClick(client, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(client, Qt::LeftButton, Qt::ControlModifier, at);
}

// One step of a script and the pause after it (milliseconds).
struct TStep {
    std::function<void(THandsForm&)> Act;
    int PauseAfter = 0;
};

// Plays a script on the window while HandsOrient runs.
class TOperator : public QObject {
public:
    TOperator(THandsForm& form, std::vector<TStep> steps) : form_(form), steps_(std::move(steps)) {
        QTimer::singleShot(0, this, [this] { Next(); });
    }
    bool Finished() const { return next_ == steps_.size(); }

private:
    void Next() {
        if (next_ >= steps_.size()) return;
        const TStep& step = steps_[next_++];
        if (step.Act) step.Act(form_);
        QTimer::singleShot(step.PauseAfter, this, [this] { Next(); });
    }

    THandsForm& form_;
    std::vector<TStep> steps_;
    size_t next_ = 0;
};

}  // namespace handstest
