// Writes a PNG of each window of the program in a known state: the main
// window's two pages (a folder of scans, a selection list, the explanation
// of the default settings), the about box, the instruction window, the two
// settings dialogs, the preview, the run window during a run and at its end
// in both of its hosts, and every window with the flat style on and off.
//
//   window_shots OUTPUT_DIR
//
// Without a platform chosen it runs offscreen. The windows are the
// program's own, created as the program creates them, on a scratch program
// directory (no settings file is read or written) that holds a copy of the
// shipped instruction and frame templates.
#include "tools/window_shots/Shots.h"

#include "batch/BatchExtensions.h"
#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/ProgramDir.h"
#include "platform/qt/InterfaceFont.h"
#include "platform/qt/QtServices.h"
#include "ui/AboutForm.h"
#include "ui/AdvParamsForm.h"
#include "ui/Forms.h"
#include "ui/FormInfo.h"
#include "ui/Hint.h"
#include "ui/MainForm.h"
#include "ui/ParamsForm.h"
#include "ui/SettingsDialogShots.h"
#include "tools/window_shots/ThemeShots.h"
#include "tools/window_shots/PreviewShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// A folder of scans as an operator has them: sheets of both systems, a
// file without a nomenclature, a subfolder.
std::string MakeScanFolder(const QString& root) {
    const std::string dir = (root + "/Сканы 2004").toStdString();
    fs::create_directories(dir + "/Север");
    fs::create_directories(dir + "/Юг");
    for (const char* name : {"M-34-37-А-а-1.tif", "M-34-37-А-а-2.tif", "M-34-37-А-б-3.bmp", "M-34-38.jpg",
                             "X-41-45-В.tif", "scan_017.bmp", "описание листов.txt"})
        WriteFileAtomically(dir + "/" + name, "");
    return dir;
}

}  // namespace

bool SaveShot(QWidget* window, const QString& outDir, const char* name) {
    QElapsedTimer settle;  // let layouts and pending paints run
    settle.start();
    while (settle.elapsed() < 50) QCoreApplication::processEvents();
    const QString path = outDir + "/" + name;
    if (!window->grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        return false;
    }
    std::cout << path.toStdString() << '\n';
    return true;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseInterfaceFont();
    if (argc < 2) {
        std::cerr << "usage: window_shots OUTPUT_DIR\n";
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    SetLocaleSettings(TLocaleSettings{});
    InstallQtPlatformServices();

    QTemporaryDir scratch;
    const std::string shipped = ProgramDirectory();
    SetProgramDirectory(scratch.path().toStdString());
    for (const char* name : {"Instruction.rtf", "Tessamorin.img"})
        if (FileExists(shipped + name)) CopyFileReplace(shipped + name, ProgramDirectory() + name, true);
    const std::string scans = MakeScanFolder(scratch.path());

    CreateForms();
    TMainForm& main = *MainForm;
    main.show();
    main.LoadFileNames({scans + "/M-34-37-А-а-1.tif", scans + "/M-34-37-А-а-2.tif", scans + "/X-41-45-В.tif"});
    main.cmbFilter1->setCurrentIndex(1);
    main.flbSrc1Files->setFocus();
    main.flbSrc1Files->item(0)->setSelected(true);
    main.sbrMain->showMessage(main.flbSrc1Files->statusTip());
    bool ok = SaveShot(&main, outDir, "main-page1.png");

    main.LoadFileNames({scans});
    main.cmbFilter2->setCurrentIndex(2);
    main.chbIncludeSubDir->setChecked(true);
    main.UpdateInfo();
    ok = SaveShot(&main, outDir, "main-page2.png") && ok;

    main.HintWindow()->Popup(main.mapToGlobal(QPoint(300, 150)), scans + "/M-34-37-А-а-1.tif", 0);
    ok = SaveShot(main.HintWindow(), outDir, "hint.png") && ok;
    main.HintWindow()->HideHint();

    AboutForm->show();
    ok = SaveShot(AboutForm, outDir, "about.png") && ok;
    AboutForm->hide();

    FormInfo->show();
    ok = SaveShot(FormInfo, outDir, "instruction.png") && ok;
    FormInfo->hide();

    ShowSettingsDialogsForShots(*ParamsForm, *AdvParamsForm);
    ok = SaveShot(ParamsForm, outDir, "settings.png") && ok;
    ok = SaveShot(AdvParamsForm, outDir, "settings-advanced.png") && ok;
    ParamsForm->hide();
    AdvParamsForm->hide();
    ResetSettingsToDefaults();  // the dialogs' shots changed them

    ok = SavePreviewShots(scratch.path().toStdString(),
                          [&](QWidget* w, const char* n) { return SaveShot(w, outDir, n); }) && ok;
    ok = ShootRunWindows(outDir, scratch.path().toStdString()) && ok;
    // Last, so that every window has been filled by the shots before.
    ok = ShootFlatStyle(outDir) && ok;

    DestroyForms();
    return ok ? 0 : 1;
}
