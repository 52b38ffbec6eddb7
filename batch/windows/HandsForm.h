#pragma once
// THandsForm: the manual orientation window. In manual mode the batch run
// shows each image here (HandsOrient) and the operator sets the four frame
// corners by hand, north-west, north-east, south-east, south-west, with a
// blinking marker moved by keys, buttons or the mouse. The run window's
// contents are docked into pnlFrame during a manual run.
//
// HandsOrient runs an event loop of its own that waits for events (no CPU
// while the operator looks) until four corners are set and the final wait
// has passed, the operator skips the file with Esc, or the run is stopped
// (the Stop button, closing this window, or the program quitting).
//
// Outcome of a call: four corners accepted - true, Corners receives them;
// Esc - false, Corners untouched (the file is skipped, so nothing of what
// was set counts); stop - false, Corners untouched. On every way out the
// marker stops blinking and moving, the timers stop, the controls are
// disabled and the view lets go of the run's raster.
//
// The window installs HandsOrient into the batch run's seam
// (batch/HandsOrientSeam.h) when it is created and removes it when it goes.
//
// The member functions are spread over files by concern:
//   HandsForm.cpp         the window: components, keys, closing, captions
//   HandsOrient.cpp       HandsOrient and its loop
//   HandsFormMarker.cpp   the marker: blinking, moving, stepping, timers
//   HandsFormPoints.cpp   setting, cancelling and repeating corners; zoom
#include "batch/windows/ButtonGlyphs.h"
#include "core/Types.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>

class QSplitter;
class QStatusBar;
class QToolButton;
class TRaster;
class TRasterView;

// Intervals of the window's timers in milliseconds (tests shorten them).
// The final wait is the setting AfterHandsOrientWait.
struct THandsTimings {
    int Blink = 200;       // HandsBlinkInterval: the marker toggles
    int MoveRepeat = 20;   // a held move steps again
    int MoveDelay = 300;   // before a held move starts repeating
};

// Marker move directions.
enum THandsMove : uint8_t { hmNone = 0, hmLeft = 1, hmUp = 2, hmRight = 3, hmDown = 4 };

class THandsForm : public QWidget {
public:
    explicit THandsForm(QWidget* parent = nullptr);
    ~THandsForm() override;
    THandsForm(const THandsForm&) = delete;
    THandsForm& operator=(const THandsForm&) = delete;

    // Lets the operator set the four corners of Raster (see above). Corners
    // holds NW, NE, SE, SW on entry: found ones (FrameFound) or the expected
    // ones the run predicted. Raises "Ошибка при ручном ориентировании" when
    // Corners does not hold four points.
    bool HandsOrient(TRaster& raster, TPointsArray& corners, bool frameFound);

    void SetTimings(const THandsTimings& timings);

    // ---- State, for the run window and tests -------------------------------
    bool Orienting() const { return orienting_; }
    int32_t PointCount() const { return pointCount_; }
    int32_t RedoCount() const { return redoCount_; }
    const TPointsArray& Points() const { return points_; }
    TPoint MarkerPos() const { return markerPos_; }
    bool MarkerVisible() const { return markerVisible_; }
    uint8_t MoveDir() const { return moveDir_; }
    int32_t MarkerStep() const { return markerStep_; }
    // Four corners set and the final wait over, or Esc.
    bool IsDone() const;
    bool MoveTimersActive() const { return tmrMove_.isActive() || tmrMoveDelay_.isActive(); }
    bool FinalWaitActive() const { return tmrWait_.isActive(); }

    // ---- Components ----------------------------------------------------------
    QWidget* pnlFrame = nullptr;  // hosts the run window's contents in manual mode
    QSplitter* Splitter1 = nullptr;
    QStatusBar* sbrInfo = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* pnlControls = nullptr;
    QWidget* pnlRaster = nullptr;
    QToolButton* btnLeft = nullptr;
    QToolButton* btnRight = nullptr;
    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;
    QToolButton* btnSetPnt = nullptr;
    QToolButton* btnCancelPnt = nullptr;
    QToolButton* btnRepeatPnt = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QToolButton* btnZoomIn = nullptr;
    TRasterView* View = nullptr;

    // ---- Handlers of the buttons (HandsFormPoints.cpp, HandsFormMarker.cpp) ---
    // Sets the corner under the marker (also Enter and Ctrl + double click).
    void btnSetPntClick();
    // Takes the last corner back (also Backspace).
    void btnCancelPntClick();
    // Brings back a corner taken back.
    void btnRepeatPntClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnLeftMouseDown();
    void btnRightMouseDown();
    void btnUpMouseDown();
    void btnDownMouseDown();
    // Released, any of the four arrow buttons.
    void btnUpMouseUp();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- The window (HandsForm.cpp) ----------------------------------------------
    void FormCreate();
    void CreateControls();
    QToolButton* AddButton(const char* name, const char* caption, const char* hint, TButtonGlyph glyph);
    void FixPointButtonWidths();
    void FormKeyDown(int key);
    void ViewKeyDown(int& key, Qt::KeyboardModifiers shift);
    void ViewKeyUp(int& key, Qt::KeyboardModifiers shift);
    void ViewMouseDown(Qt::KeyboardModifiers shift, int x, int y);
    void ViewDblClick(Qt::KeyboardModifiers shift, int x, int y);
    void EnableControls(bool enabled);
    void UpdateCaption();

    // ---- The call (HandsOrient.cpp) ------------------------------------------------
    void BeginOrient(TRaster& raster, const TPointsArray& corners, bool frameFound);
    // Waits for events until done (false) or a stop (true).
    bool RunLoop();
    void EndOrient();
    void StartFinalWaitWhenDue();

    // ---- The marker (HandsFormMarker.cpp) -----------------------------------------
    void StartBlink();
    void StopBlink();
    // Toggles the marker at MarkerPos on the screen.
    void DrawMarker();
    void InvalidateMarker();
    // Shows the marker at P at once (the blink goes on from there).
    void MoveMarker(const TPoint& p);
    void StepMarker(uint8_t dir, int32_t step);
    void StartMove(uint8_t dir);
    void WMTimer(int timerId);
    void ViewPaintOverlay(QPainter& painter);

    // ---- Corners and zoom (HandsFormPoints.cpp) ------------------------------------
    void UpdatePointControls();
    void PredictNextCorner();
    void SetZoom(uint8_t index);

    THandsTimings timings_;
    QTimer tmrBlink_;      // 1: the marker blinks
    QTimer tmrMove_;       // 2: a held move steps
    QTimer tmrMoveDelay_;  // 3: before a held move repeats
    QTimer tmrWait_;       // 4: the final wait

    bool orienting_ = false;     // inside HandsOrient
    bool markerShown_ = false;   // the marker is drawn on the view (MarkerWnd)
    bool blinking_ = false;
    bool markerVisible_ = false;
    bool waitDone_ = false;
    bool waitStarted_ = false;
    bool frameFound_ = false;
    bool escPressed_ = false;
    TPoint markerPos_;
    float sideDX1_ = 0, sideDY2_ = 0, sideDX3_ = 0;  // predicted side lengths
    uint8_t moveDir_ = hmNone;
    int32_t pointCount_ = 0;
    int32_t redoCount_ = 0;
    int32_t markerStep_ = 1;
    TPointsArray points_;
    // Counts status hints shown, so that they alternate.
    uint32_t hintCount_ = 0;
};

// The window, made at program start.
extern THandsForm* HandsForm;
