#include "ui/ProgramStart.h"

#include "batch/BatchExtensions.h"
#include "batch/CoordinateMapDmf.h"
#include "batch/ImageSteps.h"
#include "batch/RunLeftovers.h"
#include "batch/windows/ResultsHandOver.h"
#include "core/FileUtils.h"
#include "platform/Locale.h"
#include "platform/qt/QtServices.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "ui/PreviewForm.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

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

void EndProgram() { DestroyForms(); }

namespace {

constexpr int kClosingTickMs = 50;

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

}  // namespace

void CloseProgramOnSignal() {
    RequestStop();
    if (!MainForm) {
        // Before the windows exist: once they do.
        QTimer::singleShot(kClosingTickMs, CloseProgramOnSignal);
        return;
    }
    if (MainForm->findChild<QTimer*>("closingOnSignal")) return;
    // Each tick takes one step out: the innermost modal loop must return
    // before the next one can.
    auto* closing = new QTimer(MainForm);
    closing->setObjectName("closingOnSignal");
    QObject::connect(closing, &QTimer::timeout, MainForm, [] {
        if (!DismissModalWindow()) MainForm->close();
    });
    closing->start(kClosingTickMs);
}
