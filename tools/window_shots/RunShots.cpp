// The run window, visited while the program's own Start runs over generated
// sheets: an automatic run in its window (during the second file and at the
// end) and the preview its hand-over opens, and a manual run docked beside
// the image in the manual orientation window, where a scripted operator
// accepts the corners the frame search found (during the second file's
// corners, two of them set, and at the end).
#include "tools/window_shots/ShotStates.h"

#include "batch/BatchExtensions.h"
#include "batch/ImageSteps.h"
#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"
#include "batch/windows/ResultsHandOver.h"
#include "batch/windows/WorkFrame.h"
#include "core/Settings.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"
#include "ui/MainForm.h"
#include "ui/PreviewForm.h"
#include "ui/ProgramStart.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <vector>

namespace {

struct TSheet {
    const char* File;
    const char* Nomenclature;
    double Skew;
};

// Sheets of 1:10 000 drawn at 1:30 000 and 200 dpi, slightly skewed, as BMP,
// JPEG and TIFF scans.
const TSheet kSheets[] = {{"M-34-37-А-а-1.bmp", "M-34-37-А-а-1", 1.4},
                          {"M-34-37-А-а-2.jpg", "M-34-37-А-а-2", -2.1},
                          {"M-34-37-А-а-3.tif", "M-34-37-А-а-3", 0.6}};

std::vector<std::string> ScanPaths(const std::string& dir) {
    std::vector<std::string> paths;
    for (const TSheet& sheet : kSheets) paths.push_back(dir + "/" + sheet.File);
    return paths;
}

std::vector<std::string> MakeSheetScans(const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    uint32_t seed = 3;
    for (const TSheet& sheet : kSheets) {
        TSyntheticScanOptions options;
        double scale = 0;
        SheetGroundCorners(sheet.Nomenclature, options.GroundCorners, scale);
        options.Scale = 30000;
        options.Dpi = 200;
        options.SkewDegrees = sheet.Skew;
        options.Seed = seed++;
        TScanFileOptions file;
        file.Dpi = options.Dpi;
        paths.push_back(dir + "/" + sheet.File);
        WriteScanFile(TSyntheticScan(options).Render(), paths.back(), file);
    }
    return paths;
}

// Visits the window once, when the log shows Text.
class TVisitAtLine : public QObject {
public:
    TVisitAtLine(QWidget* window, const TShotVisitor& visit, const char* name, const QString& text) {
        QPlainTextEdit* log = MainForm->WorkFrame()->edtLog;
        connect(log, &QPlainTextEdit::textChanged, this, [=, this] {
            if (seen_ || !log->toPlainText().contains(text)) return;
            seen_ = true;
            // Once the window has finished showing the new lines.
            QTimer::singleShot(0, this, [=, this] { ok_ = visit(window, name); });
        });
    }
    bool Ok() const { return seen_ && ok_; }

private:
    bool seen_ = false, ok_ = false;
};

// An operator who accepts each corner where the marker stands (the corner
// the frame search found), and visits the window at the second file's
// third corner.
class TAcceptingOperator : public QObject {
public:
    TAcceptingOperator(const TShotVisitor& visit, const char* name) {
        connect(&timer_, &QTimer::timeout, this, [=, this] {
            if (!HandsForm->Orienting() || HandsForm->PointCount() >= 4) return;
            const int points = HandsForm->PointCount();
            if (points == 0 && lastPoints_ > 0) ++file_;
            lastPoints_ = points;
            if (!seen_ && file_ == 1 && points == 2) {
                // Wait here until the log shows the second file, however
                // slowly the window updates it, and until the blinking
                // marker has just come on (it stays 200 ms).
                const bool markerCameOn = HandsForm->MarkerVisible() && !markerWasVisible_;
                markerWasVisible_ = HandsForm->MarkerVisible();
                if (!MainForm->WorkFrame()->edtLog->toPlainText().contains("(2) Обрабатывается файл") || !markerCameOn)
                    return;
                seen_ = true;
                ok_ = visit(HandsForm, name);
            }
            HandsForm->btnSetPntClick();
        });
        timer_.start(40);
    }
    bool Ok() const { return seen_ && ok_; }

private:
    QTimer timer_;
    int file_ = 0, lastPoints_ = 0;  // the file being oriented, from 0
    bool seen_ = false, ok_ = false, markerWasVisible_ = true;
};

// The hand-over asks whether to open the preview: an operator who says Yes.
int AnswerYes(const std::string&, const std::string&, TMsgDlgType, unsigned buttons) {
    return buttons & mbYes ? mrYes : mrOk;
}

// The scans, written once, and the program's run over them prepared.
std::vector<std::string> PrepareRun(const std::string& scratch) {
    const std::string dir = scratch + "/Сканы 2005";
    const bool made = std::filesystem::exists(dir);
    const std::vector<std::string> scans = made ? ScanPaths(dir) : MakeSheetScans(dir);
    InstallImageSteps(BatchExtensions());
    InstallResultsHandOver(BatchExtensions());
    ConnectResultsViewer();
    ModelsIni = scratch + "/Models.ini";
    OrientRasters = true;
    MainForm->btnClearListClick();
    MainForm->LoadFileNames(scans);
    return scans;
}

}  // namespace

bool VisitAutomaticRunShots(const std::string& scratch, const TShotVisitor& visit,
                            const TMessageBoxHook& messageBoxes) {
    PrepareRun(scratch);
    TessamorinMode = true;
    SetMessageBoxHook(AnswerYes);
    bool ok = true;
    {
        const TVisitAtLine during(AutoForm, visit, "run-auto-running.png", "(2) Обрабатывается файл");
        MainForm->btnStartClick();
        ok = during.Ok() && ok;
    }
    SetMessageBoxHook(messageBoxes);
    // The hand-over opened the preview on the results, at its own zoom, and
    // closed the run window; shown again, that keeps its finished run.
    ok = PreviewForm && PreviewForm->isVisible() && visit(PreviewForm, "preview-handover.png") && ok;
    if (PreviewForm) PreviewForm->hide();
    AutoForm->show();
    ok = visit(AutoForm, "run-auto-done.png") && ok;
    AutoForm->hide();
    if (!ok) std::cerr << "the automatic run's windows were not visited in every state\n";
    return ok;
}

bool VisitManualRunShots(const std::string& scratch, const TShotVisitor& visit) {
    PrepareRun(scratch);
    TessamorinMode = false;
    AfterHandsOrientWait = 100;
    bool ok = true;
    {
        const TAcceptingOperator during(visit, "run-manual-running.png");
        MainForm->btnStartClick();
        ok = during.Ok() && ok;
    }
    ok = visit(HandsForm, "run-manual-done.png") && ok;
    HandsForm->hide();
    if (!ok) std::cerr << "the manual run's window was not visited in every state\n";
    return ok;
}
