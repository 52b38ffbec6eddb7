#include "ui/ProgramStart.h"

#include "batch/BatchExtensions.h"
#include "batch/CoordinateMapDmf.h"
#include "batch/ImageSteps.h"
#include "batch/windows/ResultsHandOver.h"
#include "platform/Locale.h"
#include "platform/qt/QtServices.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "ui/PreviewForm.h"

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
    MainForm->show();
}

void EndProgram() { DestroyForms(); }
