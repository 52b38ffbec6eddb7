// The manual orientation window driven by operator scripts: corners set,
// cancelled and repeated, the final wait, Esc, stop and closing, the
// prediction of the next corner, zoom, the held marker move, the blinking
// marker's repaints, the status hints and the idle loop.
#include "tests/batch/windows/HandsFormTestSupport.h"

#include "batch/HandsOrientSeam.h"
#include "batch/windows/HandsFormRules.h"
#include "batch/windows/HandsFormTexts.h"
#include "batch/windows/HandsMarker.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "tests/raster/RasterDrawSupport.h"
#include "tests/support/TempDir.h"

#include <QPaintEvent>
#include <QScreen>

#include <ctime>
#include <string>
#include <vector>

using namespace handstest;

namespace {

// Long enough for a script's quick steps to land inside it on a busy machine.
constexpr int kFinalWait = 400;
// Corners in scan pixels: top left, top right, bottom right, bottom left.
const TPointsArray kCorners = {{100, 120}, {1000, 110}, {1010, 800}, {110, 810}};

// The primary screen's logical DPI, so the expected captions follow the machine the test runs on.
float ScreenPpi() { return float(QGuiApplication::primaryScreen()->logicalDotsPerInchX()); }

// Process CPU time rather than wall time, so time spent sleeping does not count.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class HandsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        // This is the final wait that follows the fourth corner. Cases that check it compare
        // against kFinalWait.
        AfterHandsOrientWait = kFinalWait;
        // Clears any stop left by an earlier test, which would otherwise end the run at once.
        ClearStopRequest();
        form.SetTimings({30, 5, 40});
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        scan = dir.File("scan.tif");
        drawtest::WritePyramidTiff(scan, 1200, 900, 128, {}, drawtest::Photo, 300);
        raster.LoadFromFile(scan);
        // Worked out the same way for the captions that Caption builds.
        startZoom = HandsStartZoomIndex(ScreenPpi(), 300);
    }
    void TearDown() override {
        ResetSettingsToDefaults();
        ClearStopRequest();
    }

    // Runs HandsOrient on the scan with Corners while the operator plays Steps.
    bool Orient(TPointsArray& corners, bool frameFound, std::vector<TStep> steps) {
        // Shown again because a script may have closed the window in an earlier call.
        form.show();
        // The operator is destroyed when HandsOrient returns, so leftover steps never reach the
        // next call.
        TOperator op(form, std::move(steps));
        return form.HandsOrient(raster, corners, frameFound);
    }

    // The expected window title for Points corners set and a zoom shifted by ZoomShift steps from
    // the start.
    std::string Caption(int32_t points, int zoomShift = 0) const {
        return HandsOrientingCaption(scan, uint8_t(startZoom + zoomShift), points);
    }

    // After every call the window is idle again.
    void ExpectIdle() const {
        EXPECT_FALSE(form.Orienting());
        EXPECT_EQ(form.windowTitle().toStdString(), handstext::kIdleCaption);
        EXPECT_FALSE(form.btnSetPnt->isEnabled());
        EXPECT_FALSE(form.btnZoomIn->isEnabled());
        EXPECT_FALSE(form.MoveTimersActive());
        EXPECT_FALSE(form.FinalWaitActive());
        EXPECT_EQ(form.MoveDir(), hmNone);
        EXPECT_TRUE(form.View->OwnsRaster());
        // A hook still left on the raster would mean the view had not released it.
        EXPECT_FALSE(raster.OnZoomChange) << "the view let go of the run's raster";
    }

    TempDir dir;
    std::string scan;
    TRaster raster;
    THandsForm form;
    uint8_t startZoom = 4;
};

TStep Key(int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    return {[key, shift](THandsForm& f) { Tap(f, key, shift); }};
}
TStep Enter() { return Key(Qt::Key_Return); }
TStep Backspace() { return Key(Qt::Key_Backspace); }
TStep Esc() { return Key(Qt::Key_Escape); }
// The member pointer is resolved when the step runs, on the form the operator drives.
TStep Click(QToolButton* THandsForm::*button) {
    return {[button](THandsForm& f) { (f.*button)->click(); }};
}
TStep CtrlDblClick(TPoint p) {
    return {[p](THandsForm& f) { CtrlDoubleClick(f, p); }};
}
// A step with no action, only a pause of Ms milliseconds.
TStep Wait(int ms) { return {nullptr, ms}; }
TStep Do(std::function<void(THandsForm&)> act) { return {std::move(act)}; }

}  // namespace

// A table of operator scripts: what the window shows along the way, what
// HandsOrient answers, and the corners it hands back.
TEST_F(HandsFormTest, OperatorScripts) {
    std::vector<TSnapshot> seen;
    // Invalidated for each case and started by the mark step, so it measures how long the call ran
    // on after the mark.
    QElapsedTimer sinceMark;
    const TStep record = Do([&](THandsForm& f) { seen.push_back(Snapshot(f)); });
    const TStep mark = Do([&](THandsForm&) { sinceMark.start(); });
    const std::string idle = handstext::kIdleCaption;
    // Below four points the title is the orienting caption, and at four it is the idle one. The
    // button numbers are passed as text and may be empty.
    auto snap = [&](int32_t points, TPoint marker, const std::string& cancel, bool canCancel,
                    const std::string& repeat, bool canRepeat) {
        return TSnapshot{points, marker, points < 4 ? Caption(points) : idle, "Отменить точку " + cancel,
                         canCancel, "Повторить точку " + repeat, canRepeat};
    };
    const TPointsArray& c = kCorners;

    struct TCase {
        const char* Name;
        bool FrameFound;
        std::vector<TStep> Steps;
        bool Result;
        TPointsArray Corners;
        std::vector<TSnapshot> Seen;
        bool Stopped = false;
        bool WaitsAfterMark = false;  // the call lasts the final wait after the mark
    };
    // Right moves the first marker to 101. Down moves the second to 111. Left and Up move the
    // fourth to (109, 809).
    const std::vector<TCase> cases = {
        {"four corners set, accepted after the final wait", true,
         {Key(Qt::Key_Right), Enter(), Key(Qt::Key_Down), Enter(), Enter(), Key(Qt::Key_Left), Key(Qt::Key_Up),
          Enter(), mark, record},
         true,
         {{101, 120}, {1000, 111}, {1010, 800}, {109, 809}},
         {snap(4, {109, 809}, "4", true, "", false)},
         false,
         true},
        {"cancel and repeat", true,
         {Enter(), record, Backspace(), Backspace(), record, Click(&THandsForm::btnRepeatPnt), Enter(), Enter(),
          Backspace(), Backspace(), record, Click(&THandsForm::btnRepeatPnt), record, Key(Qt::Key_Right), Enter(),
          Enter()},
         true,
         {c[0], c[1], {1011, 800}, c[3]},
         {snap(1, {1000, 110}, "1", true, "", false), snap(0, {100, 120}, "", false, "1", true),
          snap(1, {1000, 110}, "1", true, "2", true), snap(2, {1010, 800}, "2", true, "3", true)}},
        {"cancel during the final wait: the fourth corner set again waits anew", true,
         {Enter(), Enter(), Enter(), Enter(), Backspace(), Wait(2 * kFinalWait), record, Enter(), mark},
         true,
         c,
         {snap(3, {110, 810}, "3", true, "4", true)},
         false,
         true},
        {"Enter during the final wait changes nothing", true,
         {Enter(), Enter(), Enter(), Enter(), Key(Qt::Key_Right), Enter(), record},
         true,
         c,
         {snap(4, {111, 810}, "4", true, "", false)}},
        {"Esc skips the file: the corners stay as they came", true,
         {Key(Qt::Key_Right), Enter(), Enter(), Esc()},
         false,
         c,
         {}},
        {"stop during the loop", true, {Enter(), Do([](THandsForm&) { RequestStop(); })}, false, c, {}, true},
        {"closing the window stops the run", true, {Enter(), Do([](THandsForm& f) { f.close(); })}, false, c, {}, true},
        {"without a found frame the next corner follows the one set", false,
         {CtrlDblClick({110, 120}), record, Enter(), record, Enter(), record, Enter()},
         true,
         {{110, 120}, {1010, 120}, {1010, 810}, {110, 810}},
         {snap(1, {1010, 120}, "1", true, "", false), snap(2, {1010, 810}, "2", true, "", false),
          snap(3, {110, 810}, "3", true, "", false)}},
    };
    // Cases share the form and raster, so the stop request, snapshots, mark timer and corners are
    // reset for each one.
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        ClearStopRequest();
        seen.clear();
        sinceMark.invalidate();
        TPointsArray corners = kCorners;
        const bool result = Orient(corners, test.FrameFound, test.Steps);
        EXPECT_EQ(result, test.Result);
        EXPECT_EQ(corners, test.Corners);
        EXPECT_EQ(seen, test.Seen);
        EXPECT_EQ(StopRequested(), test.Stopped);
        if (test.WaitsAfterMark) {
            // The time is taken after HandsOrient has returned.
            EXPECT_GE(sinceMark.elapsed(), kFinalWait);
        }
        ExpectIdle();
    }
}

// The start index must be at least 2 so that two zoom-outs stay in range.
TEST_F(HandsFormTest, ZoomByButtonsAndKeypadSetsTheCaptionAndMarkerStep) {
    ASSERT_GE(startZoom, 2);
    std::vector<std::string> captions;
    const TStep caption = Do([&](THandsForm& f) { captions.push_back(f.windowTitle().toStdString()); });
    TPointsArray corners = kCorners;
    Orient(corners, true,
           {caption, Click(&THandsForm::btnZoomIn), caption, Key(Qt::Key_Minus, Qt::KeypadModifier),
            Key(Qt::Key_Minus, Qt::KeypadModifier), caption, Key(Qt::Key_Minus), caption,
            Do([&](THandsForm& f) { EXPECT_EQ(f.MarkerStep(), HandsMarkerStep(uint8_t(startZoom - 1))); }), Esc()});
    // Keypad minus lowers the zoom by one step each time, while plain minus leaves it.
    EXPECT_EQ(captions, (std::vector<std::string>{Caption(0), Caption(0, 1), Caption(0, -1), Caption(0, -1)}));
}

// Held, an arrow moves the marker a pixel at once, then MarkerStep pixels
// every repeat after the delay; released, it stops. A move still held when
// the call ends does not carry the marker on the next image.
TEST_F(HandsFormTest, HeldArrowMovesTheMarkerUntilReleasedAndNeverIntoTheNextImage) {
    std::vector<int32_t> x;
    const TStep markerX = Do([&](THandsForm& f) { x.push_back(f.MarkerPos().X); });
    TPointsArray corners = kCorners;
    Orient(corners, true,
           {Do([](THandsForm& f) { Press(f, Qt::Key_Right); }), markerX, Wait(150), markerX,
            Do([](THandsForm& f) { Release(f, Qt::Key_Right); }), markerX, Wait(60), markerX, Esc()});
    ASSERT_EQ(x.size(), 4u);
    // The first move is one pixel, from 100.
    EXPECT_EQ(x[0], 101);
    EXPECT_GT(x[1], 101);
    // After that, every move is a whole number of MarkerSteps.
    EXPECT_EQ((x[1] - 101) % form.MarkerStep(), 0);
    EXPECT_EQ(x[3], x[2]);

    // A press still held when Esc ends the call, released only once the window is idle.
    Orient(corners, true, {Do([](THandsForm& f) { Press(f, Qt::Key_Right); }), Wait(100), Esc()});
    ExpectIdle();
    Release(form, Qt::Key_Right);
    TPoint marker;
    Orient(corners, true, {Wait(150), Do([&](THandsForm& f) { marker = f.MarkerPos(); }), Esc()});
    // On the next call the marker stays at the first corner after 150 ms.
    EXPECT_EQ(marker, (TPoint{100, 120}));
}

// Steps stop at the image's edge, however large the step.
TEST_F(HandsFormTest, MarkerStepsStopAtTheImageEdge) {
    std::vector<TPoint> at;
    const TStep marker = Do([&](THandsForm& f) { at.push_back(f.MarkerPos()); });
    auto hold = [](int key) {
        return std::vector<TStep>{Do([key](THandsForm& f) { Press(f, key); }), Wait(250),
                                  Do([key](THandsForm& f) { Release(f, key); })};
    };
    // Zooming out startZoom times reaches index 0, where the step is 128.
    std::vector<TStep> steps(size_t(startZoom), Click(&THandsForm::btnZoomOut));  // 1/16: steps of 128
    for (int key : {Qt::Key_Left, Qt::Key_Up}) {
        for (TStep& s : hold(key)) steps.push_back(s);
        steps.push_back(marker);
    }
    steps.push_back(Enter());  // on to NE at (1000, 110)
    for (TStep& s : hold(Qt::Key_Right)) steps.push_back(s);
    steps.push_back(marker);
    steps.push_back(Esc());
    TPointsArray corners = kCorners;
    Orient(corners, true, steps);
    EXPECT_EQ(form.MarkerStep(), 128);
    // Steps are clamped at the edges. Left from 100 goes 99 and then 0 instead of -29, Up reaches
    // 0, and Right from 1000 stops at 1199, the last column.
    EXPECT_EQ(at, (std::vector<TPoint>{{0, 120}, {0, 0}, {1199, 110}}));
}

// The blink repaints the marker's box alone, and the marker shows there.
TEST_F(HandsFormTest, BlinkRepaintsOnlyTheMarkersBox) {
    struct TPaints : QObject {
        std::vector<QRegion> Regions;
        // Returns false, so each paint is only recorded and still happens.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) Regions.push_back(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
    } paints;
    QRect box;
    QImage shown[2];
    bool visible[2] = {false, false};
    int shots = 0;
    // A shot counts when the marker kept its phase while it was taken, and
    // the second one only in the other phase.
    const TStep tryShot = Do([&](THandsForm& f) {
        if (shots == 2) return;
        const bool before = f.MarkerVisible();
        if (shots == 1 && before == visible[0]) return;
        const QImage image = viewtest::Shown(*f.View->viewport());
        if (f.MarkerVisible() != before) return;
        shown[shots] = image;
        visible[shots++] = before;
    });
    std::vector<TStep> steps = {Wait(50), Do([&](THandsForm& f) {
                                    const TPoint q = f.View->RasterToClient(f.MarkerPos());
                                    // The box is taken from the marker's client position, and
                                    // paints are recorded for 300 ms from there.
                                    box = HandsMarkerBox(QPoint(q.X, q.Y));
                                    f.View->viewport()->installEventFilter(&paints);
                                }),
                                Wait(30 * 10),
                                Do([&](THandsForm& f) { f.View->viewport()->removeEventFilter(&paints); })};
    // Up to 60 tries 5 ms apart, enough to catch both blink phases.
    for (int i = 0; i < 60; ++i) {
        steps.push_back(tryShot);
        steps.push_back(Wait(5));
    }
    steps.push_back(Esc());
    TPointsArray corners = kCorners;
    Orient(corners, true, steps);
    ASSERT_GE(paints.Regions.size(), 3u);
    // Each repainted region must lie within the marker's box.
    for (const QRegion& r : paints.Regions) EXPECT_EQ(r.boundingRect() | box, box) << r.boundingRect().x();
    ASSERT_EQ(shots, 2);
    // Pixels that differ between the two phases must all lie in the box, and more than 100 must
    // differ.
    int inside = 0;
    for (int y = 0; y < shown[0].height(); ++y)
        for (int x = 0; x < shown[0].width(); ++x)
            if (shown[0].pixel(x, y) != shown[1].pixel(x, y)) {
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
                ++inside;
            }
    EXPECT_GT(inside, 100);
}

// The two operator hints take turns, whatever the time.
TEST_F(HandsFormTest, StatusHintsAlternate) {
    std::vector<std::string> hints;
    const TStep hint = Do([&](THandsForm& f) { hints.push_back(f.sbrInfo->currentMessage().toStdString()); });
    TPointsArray corners = kCorners;
    Orient(corners, true,
           {hint, Click(&THandsForm::btnZoomIn), hint, Click(&THandsForm::btnZoomOut), hint, Enter(), hint, Esc()});
    ASSERT_EQ(hints.size(), 4u);
    EXPECT_TRUE(hints[0] == handstext::kFirstPointHint || hints[0] == handstext::kCtrlHint);
    for (size_t i = 1; i < hints.size(); ++i) {
        // Each hint differs from the one before, whatever happened in between.
        EXPECT_NE(hints[i], hints[i - 1]);
        EXPECT_TRUE(hints[i] == handstext::kFirstPointHint || hints[i] == handstext::kCtrlHint);
    }
}

// While the operator only looks, the loop waits: no busy spinning.
TEST_F(HandsFormTest, LoopUsesNoCpuWhileIdle) {
    form.SetTimings({});
    double cpu = 0;
    QElapsedTimer wall;
    TPointsArray corners = kCorners;
    Orient(corners, true,
           {Wait(100), Do([&](THandsForm&) {
                cpu = CpuSeconds();
                wall.start();
            }),
            Wait(1000), Do([&](THandsForm&) { cpu = CpuSeconds() - cpu; }), Esc()});
    EXPECT_GE(wall.elapsed(), 1000);
    // Less than a quarter of a CPU second during a second of waiting.
    EXPECT_LT(cpu, 0.25) << "CPU seconds over one second of waiting";
}

// The program quitting during the loop stops the run, so that the loop ends.
TEST_F(HandsFormTest, QuittingTheProgramStopsTheRun) {
    // Keeps the test's application running after the window saw the event.
    struct TSwallowQuit : QObject {
        // Only Quit is swallowed, and everything else passes on.
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Quit; }
    } swallow;
    QCoreApplication::instance()->installEventFilter(&swallow);
    TPointsArray corners = kCorners;
    const bool result = Orient(corners, true, {Enter(), Do([](THandsForm&) {
                                                   QEvent quit(QEvent::Quit);
                                                   QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                                               })});
    QCoreApplication::instance()->removeEventFilter(&swallow);
    EXPECT_FALSE(result);
    // The corner that Enter set is not handed back, because the run stopped.
    EXPECT_EQ(corners, kCorners);
    EXPECT_TRUE(StopRequested());
}

TEST_F(HandsFormTest, CornersOtherThanFourAreRefused) {
    TPointsArray three(kCorners.begin(), kCorners.begin() + 3);
    // A throw must still leave the window idle.
    EXPECT_THROW(form.HandsOrient(raster, three, true), Exception);
    ExpectIdle();
}

// The window is the batch run's manual step while it exists.
TEST(HandsFormSeam, TheWindowInstallsItselfIntoTheRunsSeam) {
    // The hook is cleared first, so its presence shows that the form installed it. It is gone
    // again once the form is destroyed.
    HandsOrientHook() = nullptr;
    {
        THandsForm form;
        EXPECT_TRUE(HandsOrientHook());
        EXPECT_EQ(form.objectName(), "HandsForm");
    }
    EXPECT_FALSE(HandsOrientHook());
}

TEST(HandsFormRules, StartZoomIsTheNearestFactor) {
    ResetSettingsToDefaults();
    struct TRow {
        float Ppi, Dpi, DefaultDpi;
        uint8_t Index;
    };
    const TRow rows[] = {
        {96, 300, 200, 5},  // 2.56: zoom 2
        {96, 600, 200, 4},  // 1.28: 1:1
        {96, 512, 200, 4},  // 1.5, halfway between 1 and 2: the lower
        {96, 0, 200, 6},    // no resolution: the run's default, 3.84
        {96, 0, 5, 8},      // ... at least 10 dpi: 76.8
        {96, 20000, 200, 0},
    };
    for (const TRow& row : rows) {
        // DefaultResolution is set for each row, because a zero resolution falls back to it.
        DefaultResolution = row.DefaultDpi;
        EXPECT_EQ(HandsStartZoomIndex(row.Ppi, row.Dpi), row.Index) << row.Dpi << " " << row.DefaultDpi;
    }
    ResetSettingsToDefaults();
}

TEST(HandsFormRules, MarkerStepIsAboutEightScreenPixels) {
    // The step halves with each index from 128 down to 1 and stays at 1 at index 8.
    const int32_t steps[9] = {128, 64, 32, 16, 8, 4, 2, 1, 1};
    for (uint8_t zi = 0; zi <= 8; ++zi) EXPECT_EQ(HandsMarkerStep(zi), steps[zi]) << int(zi);
}

TEST(HandsFormRules, CaptionShowsFileZoomAndCurrentPoint) {
    // Zoom index 1 reads 12 % and index 8 reads 1600 %. The point is shown counting from one, so 2
    // points set reads as point 3.
    EXPECT_EQ(HandsOrientingCaption("/maps/M-34-37.tif", 1, 2),
              "Ориентируется файл - " + ShortenFileName("/maps/M-34-37.tif") +
                  "   масштаб: 12 %  текущая точка: 3");
    const std::string atSixteen = HandsOrientingCaption("/maps/M-34-37.tif", 8, 0);
    EXPECT_TRUE(atSixteen.ends_with("масштаб: 1600 %  текущая точка: 1")) << atSixteen;
}
