// HandsOrient: one image of a manual run, from showing it to the corners
// accepted, skipped or stopped.
//
// The loop waits for the next events (QEventLoop::WaitForMoreEvents), so it
// takes no CPU while the operator looks; after each batch of events it ends
// when the window is done, and otherwise polls the run's stop flag. Every
// way of stopping comes as an event: the Stop button, closing this window,
// the program quitting (the Quit event, seen by the window's application
// filter).
#include "batch/windows/HandsForm.h"

#include "batch/ImageStepMessages.h"
#include "batch/windows/HandsFormRules.h"
#include "core/Exception.h"
#include "core/FileUtils.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Ends the call on every way out of it, a raised failure included.
class TOrientScope {
public:
    explicit TOrientScope(std::function<void()> end) : end_(std::move(end)) {}
    ~TOrientScope() { end_(); }
    TOrientScope(const TOrientScope&) = delete;
    TOrientScope& operator=(const TOrientScope&) = delete;

private:
    std::function<void()> end_;
};

float ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? float(screen->logicalDotsPerInchX()) : 96.0f;
}

}  // namespace

bool THandsForm::HandsOrient(TRaster& raster, TPointsArray& corners, bool frameFound) {
    if (corners.size() != 4) throw Exception(MessageText(msgHandsOrientError));
    const TOrientScope scope([this] { EndOrient(); });
    BeginOrient(raster, corners, frameFound);
    const bool stopped = RunLoop();
    if (stopped || escPressed_) return false;
    corners = points_;
    return true;
}

void THandsForm::BeginOrient(TRaster& raster, const TPointsArray& corners, bool frameFound) {
    escPressed_ = false;
    orienting_ = true;
    View->SetRaster(&raster);
    // Directly: the marker step keeps the value of the window's last zoom.
    raster.SetZoom(HandsStartZoomIndex(ScreenPixelsPerInch(), raster.XResolution()));
    const TPoint first = RoundFloatPoint(corners[0]);
    View->CenterOn(first);
    StartBlink();
    MoveMarker(first);
    frameFound_ = frameFound;
    if (!frameFound) {
        sideDX1_ = float(corners[1].X - corners[0].X);
        sideDY2_ = float(corners[2].Y - corners[1].Y);
        sideDX3_ = float(corners[2].X - corners[3].X);
    }
    points_ = corners;
    waitDone_ = waitStarted_ = false;
    pointCount_ = redoCount_ = 0;
    EnableControls(true);
    UpdatePointControls();
    View->setFocus();
    QCoreApplication::instance()->installEventFilter(this);
}

bool THandsForm::RunLoop() {
    for (;;) {
        StartFinalWaitWhenDue();
        if (IsDone()) return false;
        if (StopRequested()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void THandsForm::StartFinalWaitWhenDue() {
    if (pointCount_ < 4 || waitStarted_) return;
    tmrWait_.start(std::max(0, AfterHandsOrientWait));
    waitStarted_ = true;
}

void THandsForm::EndOrient() {
    QCoreApplication::instance()->removeEventFilter(this);
    tmrWait_.stop();
    // A move still held must not carry the marker on the next image.
    tmrMove_.stop();
    tmrMoveDelay_.stop();
    moveDir_ = hmNone;
    StopBlink();
    EnableControls(false);
    View->SetRaster(nullptr);
    orienting_ = false;
    UpdateCaption();
}
