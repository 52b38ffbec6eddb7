#pragma once
// The run window under test: the frame started by a scripted main window
// (a run source), its two host windows, the program directory in the test's
// scratch directory, the window messages pumped by the run, scripted message
// boxes, and a pinned clock that starts again at every run.
#include "batch/BatchLog.h"
#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"
#include "batch/windows/ResultsHandOver.h"
#include "batch/windows/RunSource.h"
#include "batch/windows/WorkFrame.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/ProgramDir.h"
#include "tests/batch/ImageRunSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <chrono>
#include <memory>

// Image steps that succeed at once and log "шаг N"; step 9 books a file
// operation. During runs inside a body, after its line is logged.
inline TBatchExtensions QuickSteps(std::function<void(int step, TBatchRun& run)> during = {}) {
    TBatchExtensions ext;
    for (int s = stepLoad; s < kStepCount; ++s)
        ext.StepBodies[static_cast<size_t>(s)] = [s, during](TBatchRun& run) {
            AddLog(run, "шаг " + std::to_string(s), true);
            if (s == stepCopyMove && run.FileOps) run.FileOps->push_back(run.CurrentPath + " скопирован");
            if (during) during(s, run);
            run.Steps[s].Succeeded = true;
            return TStepEnd::Ran;
        };
    return ext;
}

// The main window as a run reads it.
struct TScriptedSource : IRunSource {
    bool SearchPage = false;
    std::vector<std::string> Selected;
    std::string SearchDir;
    int FilterIndex = 0;
    std::vector<std::string> Masks;  // one per filter item
    bool SubDirs = false;

    bool SearchPageShowing() const override { return SearchPage; }
    std::vector<std::string> SelectedPaths() const override { return Selected; }
    std::string SearchDirectory() const override { return SearchDir; }
    int SearchFilterIndex() const override { return FilterIndex; }
    std::string SearchFilterMask(int index) const override { return Masks.at(static_cast<size_t>(index)); }
    bool SearchSubDirectories() const override { return SubDirs; }
};

struct TShownQuestion {
    std::string Text, Caption;
    TMsgDlgType Type;
    unsigned Buttons;
};

class RunWindowTest : public ImageRunTest {
protected:
    void SetUp() override {
        ImageRunTest::SetUp();
        // The frame search's templates come with the program.
        CopyFileReplace(ProgramDirectory() + "Tessamorin.img", dir.Path() + "Tessamorin.img", true);
        SetProgramDirectory(dir.Path());
        SetPumpHook([] { QCoreApplication::processEvents(); });
        SetClockHook([this] {
            using namespace std::chrono;
            const sys_days day = year{2024} / May / 6;
            return clockReadings_++ == 0 ? day + 14h + 0min + 35s : day + 14h + 2min + 11s;
        });
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, TMsgDlgType type, unsigned b) {
            questions.push_back({text, caption, type, b});
            return answer;
        });
        hands = std::make_unique<THandsForm>();
        hands->SetTimings({});
        HandsForm = hands.get();
        autoForm = std::make_unique<TAutoForm>();
        AutoForm = autoForm.get();
        frame = new TWorkFrame(source);
    }
    void TearDown() override {
        delete frame.data();
        AutoForm = nullptr;
        autoForm.reset();
        HandsForm = nullptr;
        hands.reset();
        BatchExtensions() = TBatchExtensions{};
        ResultsViewer() = TResultsViewer{};
        SetMessageBoxHook(nullptr);
        SetPumpHook(nullptr);
        SetProgramDirectory("");
        ImageRunTest::TearDown();
    }

    // Starts a run through the window, as the main window's Start does.
    void Start() {
        clockReadings_ = 0;
        frame->Start();
    }
    // The same run through ProcessFiles alone, for comparison (log, fileOps).
    void RunAlone(const std::vector<std::string>& files, const TBatchExtensions& ext) {
        clockReadings_ = 0;
        log.clear();
        fileOps.clear();
        Run(files, ext);
    }

    // The log the window shows, line by line.
    std::vector<std::string> WindowLog() const {
        std::vector<std::string> lines;
        for (QTextBlock b = frame->edtLog->document()->begin(); b.isValid(); b = b.next())
            lines.push_back(b.text().toStdString());
        return lines;
    }
    bool WindowLogged(const std::string& line) const {
        const std::vector<std::string> lines = WindowLog();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string ButtonText() const { return frame->btnStopClose->text().toStdString(); }
    std::string PercentText() const { return frame->lblPercents->text().toStdString(); }

    TScriptedSource source;
    std::unique_ptr<THandsForm> hands;
    std::unique_ptr<TAutoForm> autoForm;
    QPointer<TWorkFrame> frame;
    std::vector<TShownQuestion> questions;
    int answer = mrNo;

private:
    int clockReadings_ = 0;
};
