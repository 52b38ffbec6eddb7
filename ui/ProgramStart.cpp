#include "ui/ProgramStart.h"

#include "batch/BatchExtensions.h"
#include "batch/CoordinateMapDmf.h"
#include "batch/ImageSteps.h"
#include "batch/RunLeftovers.h"
#include "batch/windows/ResultsHandOver.h"
#include "core/FileUtils.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "platform/Locale.h"
#include "platform/qt/QtServices.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "ui/PreviewForm.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <chrono>

void ConnectResultsViewer() {
    TResultsViewer& viewer = ResultsViewer();
    viewer.ClearSelectionList = [] {
        if (MainForm) MainForm->btnClearListClick();
    };
    viewer.RestorePreview = [] {
        if (PreviewForm)
            PreviewForm->setWindowState(PreviewForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    };
    viewer.ShowFiles = [](const std::string& fileName, const std::string& dir, const std::vector<TWorkEntry>* results,
                          const std::vector<std::string>* sources, const std::vector<std::string>* messages,
                          bool browseDirs, uint8_t zoomIndex) {
        if (PreviewForm) PreviewForm->ShowFiles(fileName, dir, results, sources, messages, browseDirs, zoomIndex);
    };
}

void StartProgram(const std::vector<std::string>& args) {
    LoadLocaleFromSystem();
    InstallImageSteps(BatchExtensions());
    InstallCoordinateMap(BatchExtensions());
    InstallResultsHandOver(BatchExtensions());
    ConnectResultsViewer();
    InstallQtPlatformServices();
    SetProgramArguments(args);

    CreateForms();
    // The settings are loaded: what killed programs left goes before any
    // window makes a work copy of its own.
    RemoveLeftoversAtStart();
    MainForm->show();
}

int EndProgram(int loopResult) {
    const bool settingsSaved = !MainForm || MainForm->SettingsSaved();
    DestroyForms();
    if (loopResult != 0) return loopResult;
    return settingsSaved ? 0 : kExitSettingsNotSaved;
}

namespace {

constexpr int kClosingTickMs = 50;

// How long after the signal a wait for another instance's lock may last
// (the settings, "Log.txt", the models ini file): the rest of the way out
// (closing the windows, removing the work copies) fits in the seconds left
// of the five a logout grants.
constexpr std::chrono::milliseconds kLockWaitWhenEnding{3000};

// The closing under way; it goes with the main window.
QPointer<QTimer> gClosing;

// The innermost modal window goes as Esc would close it (a message box with
// its escape button); true when there was one.
bool DismissModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    if (!modal->close()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->hide();
    }
    return true;
}

// One step out, as the operator would take it: the innermost modal window,
// then the preview (its close saves its panels and, after a "-v" start,
// closes the main window), then the main window. Once the main window's
// close was accepted (the settings saved), only the quit is asked again: a
// close accepted before the main loop ran found no loop to end, and closing
// the closed window again would send it no close event.
void CloseOneStep() {
    if (MainForm->Closed()) {
        QCoreApplication::quit();
        return;
    }
    if (DismissModalWindow()) return;
    if (PreviewForm && PreviewForm->isVisible())
        PreviewForm->close();
    else
        MainForm->close();
}

}  // namespace

void CloseProgramOnSignal() {
    // Nothing to close without the main window: main makes it before its
    // loop runs and destroys it after.
    if (!MainForm) return;
    RequestStop();
    if (gClosing) return;
    // Nobody is there to answer a box, nor to wait for another instance.
    SetBoxesUnattended(true);
    TFileLock::CutWaitsAt(std::chrono::steady_clock::now() + kLockWaitWhenEnding);
    // Each tick takes one step out: the innermost modal loop must return
    // before the next one can.
    gClosing = new QTimer(MainForm);
    QObject::connect(gClosing, &QTimer::timeout, MainForm, CloseOneStep);
    gClosing->start(kClosingTickMs);
}
