// Runs through the run window over generated scans with the real image
// steps: automatically (the window's log is the run's log line for line,
// and the sheets are oriented on the ground) and by hand (an operator who
// clicks the true corners in the manual orientation window, with the run
// window docked beside the image), and a Stop while the orientation waits
// for another instance's lock on the models ini file.
#include "batch/BatchMessages.h"
#include "batch/ImageStepMessages.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "tests/batch/windows/CornerClicker.h"
#include "tests/batch/windows/RunWindowTestSupport.h"
#include "tests/support/LockHolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

using namespace handstest;

namespace {

class RunWindowScans : public RunWindowTest {
protected:
    void SetUp() override {
        RunWindowTest::SetUp();
        BatchExtensions() = extensions;  // the image steps
    }
    // Each scan's orientation lands on its sheet's ground corners.
    void ExpectOriented(const std::vector<std::string>& files, const std::vector<TScanSpec>& specs) {
        // The finished run left the stop flag set, which would stop the
        // frame search of the check as well.
        ClearStopRequest();
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            TOrientation t;
            ASSERT_TRUE(IniOrientation(ModelsIni, files[i], t));
            const TFrameCheck check = CheckOrientedResult(files[i], t, GroundCornersOf(specs[i].Nomenclature));
            ASSERT_TRUE(check.FrameFound);
            EXPECT_LE(check.WorstMetres, MaxFrameError);
        }
    }

    const std::vector<TScanSpec> specs = {{.Nomenclature = "M-34-37-А-а-1", .Skew = 1.4, .Seed = 3},
                                          {.Nomenclature = "M-34-37-А-а-2", .Skew = -2.1, .Seed = 11}};
};

}  // namespace

TEST_F(RunWindowScans, AutomaticRunLogsInTheWindowWhatTheRunLogs) {
    TessamorinMode = true;
    source.Selected = {Scan("M-34-37-А-а-1.bmp", specs[0]), Scan("M-34-37-А-а-2.jpg", specs[1])};
    RunAlone(source.Selected, extensions);

    Start();
    EXPECT_EQ(frame->parentWidget(), AutoForm->pnlFrame);
    EXPECT_TRUE(AutoForm->isVisible());
    EXPECT_EQ(WindowLog(), log);
    EXPECT_TRUE(WindowLogged("Всего обработано растров: 2"));
    EXPECT_FALSE(WindowLogged("Произошли ошибки при:"));
    EXPECT_EQ(questions.size(), 0u) << "this run's hand-over is the test's own";
    ExpectOriented(source.Selected, specs);
    EXPECT_EQ(frame->pbrWork->value(), 100);
    EXPECT_EQ(ButtonText(), "Закрыть");
}

TEST_F(RunWindowScans, ManualRunDocksBesideTheImageAndTheOperatorOrientsEachScan) {
    TessamorinMode = false;
    SearchFrameOnHandsOrient = false;  // the operator starts from predicted corners
    AfterHandsOrientWait = 30;
    source.Selected = {Scan("M-34-37-А-а-1.bmp", specs[0]), Scan("M-34-37-А-а-2.jpg", specs[1])};
    std::map<std::string, TPointsArray> truth;
    for (size_t i = 0; i < specs.size(); ++i)
        truth[source.Selected[i]] = TSyntheticScan(ScanOptions(specs[i])).TrueCorners();
    bool dockedWhileOrienting = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (HandsForm->Orienting())
            dockedWhileOrienting = frame->isVisible() && frame->parentWidget() == HandsForm->pnlFrame &&
                                   HandsForm->Splitter1->widget(1) == HandsForm->pnlFrame;
    });
    watch.start(5);
    const TCornerClicker operatorAtWork(*HandsForm, truth);

    Start();
    EXPECT_TRUE(dockedWhileOrienting);
    EXPECT_TRUE(HandsForm->isVisible());
    EXPECT_FALSE(AutoForm->isVisible());
    EXPECT_EQ(operatorAtWork.Clicks(), 8);
    EXPECT_TRUE(WindowLogged("Всего обработано растров: 2"));
    EXPECT_FALSE(WindowLogged("Произошли ошибки при:"));
    // The finished run's window closes through the button.
    QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
    EXPECT_FALSE(HandsForm->isVisible());
    ExpectOriented(source.Selected, specs);
}

// Another instance holds the models ini file's lock and keeps it while the
// first scan's orientation waits for it; the operator clicks Stop. The wait
// sees the Stop at once: the file stays byte for byte as the other
// instance left it, the orientation counts as not written, so the scan,
// converted and to be moved, stays where it is; the run ends before the
// second scan.
TEST_F(RunWindowScans, StopWhileTheOrientationWaitsForAnotherInstanceEndsTheRunAtOnce) {
    TessamorinMode = true;
    SaveResultMode = 1;
    ProcessImages = ConvertImages = true;
    ConvertFormat = 0;  // BMP
    DeleteSourceFiles = true;
    SaveInOrigPlace = false;
    source.Selected = {Scan("M-34-37-А-а-1.jpg", specs[0]), Scan("M-34-37-А-а-2.jpg", specs[1])};
    const std::string scanBytes = ReadFile(source.Selected[0]);
    const std::string result = SaveResultsDir + "/M-34-37-А-а-1.bmp";
    const std::string others = "[Image /elsewhere/M-34-37-А-а-3.bmp]\r\nPlaneX0=1\r\n";
    dir.Write("Models.ini", others);
    const TLockHolder another(ModelsIni);
    ASSERT_TRUE(another.Held());

    // Once the result is saved, its orientation waits for the lock: Stop.
    bool saved = false;
    QElapsedTimer sinceStop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (saved || !fs::exists(result)) return;
        saved = true;
        QTimer::singleShot(100, frame, [&] {
            sinceStop.start();
            QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
        });
    });
    watch.start(5);
    Start();

    ASSERT_TRUE(sinceStop.isValid()) << "the result was saved and Stop clicked during the run";
    EXPECT_LT(sinceStop.elapsed(), 1000) << "the run ended at once after the Stop";
    EXPECT_EQ(dir.Read("Models.ini"), others);
    EXPECT_EQ(ReadFile(source.Selected[0]), scanBytes) << "the scan stays";
    EXPECT_TRUE(WindowLogged(Format(MessageText(msgIniOrientationErrorFmt), {ModelsIni})));
    EXPECT_TRUE(WindowLogged(MessageText(msgSourceKeptUnoriented)));
    EXPECT_TRUE(WindowLogged(MessageText(msgRunStopped)));
    EXPECT_TRUE(WindowLogged("Всего обработано растров: 1"));
    EXPECT_FALSE(fs::exists(SaveResultsDir + "/M-34-37-А-а-2.bmp"));
}

// Esc on the first scan, a keystroke whose key-up comes while the next scan
// loads, after the run has logged its lines (each line gives the run
// window's log the focus, so the key-up reaches the log); then four Enters
// on the next scan. Keys go to the focused widget, with the releases a
// keyboard sends. Every Enter sets a corner: the view takes the first press
// after it was given the focus and the next image, whatever became of a
// key-up it saw no more.
TEST_F(RunWindowScans, EscWhoseKeyUpReachesTheLogLeavesEveryEnterOnTheNextScan) {
    TessamorinMode = false;
    SearchFrameOnHandsOrient = false;  // the operator starts from predicted corners
    AfterHandsOrientWait = 30;
    source.Selected = {Scan("M-34-37-А-а-1.bmp", specs[0]), Scan("M-34-37-А-а-2.jpg", specs[1])};
    const auto keyToFocus = [](QEvent::Type type, int key) {
        QWidget* focus = QApplication::focusWidget();
        QKeyEvent event(type, key, Qt::NoModifier);
        if (focus) QCoreApplication::sendEvent(focus, &event);
        return focus;
    };
    bool escHeld = false;
    const QWidget* escReleasedAt = nullptr;
    const TStepBody load = BatchExtensions().StepBodies[stepLoad];
    BatchExtensions().StepBodies[stepLoad] = [&](TBatchRun& run) {
        const TStepEnd end = load(run);
        if (escHeld && run.CurrentPath == source.Selected[1]) {
            escReleasedAt = keyToFocus(QEvent::KeyRelease, Qt::Key_Escape);
            escHeld = false;
        }
        return end;
    };
    int enters = 0, cornersAfterFourEnters = -1;
    QTimer operatorAtWork;
    QObject::connect(&operatorAtWork, &QTimer::timeout, [&] {
        if (!HandsForm->Orienting()) return;
        if (QApplication::activeWindow() != HandsForm) return HandsForm->activateWindow();
        if (HandsForm->View->Raster().FileName() == source.Selected[0]) {
            if (!escHeld && !escReleasedAt && keyToFocus(QEvent::KeyPress, Qt::Key_Escape)) escHeld = true;
        } else if (enters < 4) {
            keyToFocus(QEvent::KeyPress, Qt::Key_Return);
            keyToFocus(QEvent::KeyRelease, Qt::Key_Return);
            if (++enters == 4) cornersAfterFourEnters = HandsForm->PointCount();
        } else if (HandsForm->PointCount() < 4) {
            // The operator gives up on the file, and the run goes on.
            keyToFocus(QEvent::KeyPress, Qt::Key_Escape);
            keyToFocus(QEvent::KeyRelease, Qt::Key_Escape);
        }
    });
    operatorAtWork.start(10);

    Start();
    EXPECT_EQ(escReleasedAt, frame->edtLog) << "the Esc's key-up reached the run window's log";
    EXPECT_EQ(enters, 4);
    EXPECT_EQ(cornersAfterFourEnters, 4);
}
