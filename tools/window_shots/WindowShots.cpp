// Writes a PNG of each window of the program in a known state: the main
// window's two pages (a folder of scans, a selection list, the explanation
// of the default settings), the about box, the instruction window, the two
// settings dialogs, the preview in both modes, the run window during a run
// and at its end in both of its hosts, the manual window in the middle of an
// orientation, the preview the hand-over of a run opens, and every window
// with the flat style on and off.
//
//   window_shots OUTPUT_DIR
//
// Without a platform chosen it runs offscreen. The windows are the
// program's own, created as the program creates them, on a scratch program
// directory (no settings file is read or written) that holds a copy of the
// shipped instruction and frame templates. The states are those of
// ShotStates.h, which the test of the windows' texts walks too.
#include "tools/window_shots/Shots.h"

#include "platform/Locale.h"
#include "platform/qt/InterfaceFont.h"
#include "platform/qt/QtServices.h"
#include "ui/Forms.h"
#include "tools/window_shots/ShotStates.h"
#include "tools/window_shots/ThemeShots.h"

#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <iostream>

void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60) QCoreApplication::processEvents();
}

bool SavePicture(const QImage& picture, const QString& path) {
    if (!picture.save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        return false;
    }
    std::cout << path.toStdString() << '\n';
    return true;
}

bool SaveShot(QWidget* window, const QString& outDir, const QString& name) {
    Settle();
    return SavePicture(window->grab().toImage(), outDir + "/" + name);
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
    const std::string dir = scratch.path().toStdString();
    PrepareShotProgramDir(dir);
    CreateForms();
    const TShotVisitor save = [&](QWidget* w, const char* name) { return SaveShot(w, outDir, name); };
    bool ok = VisitMainWindowShots(dir, save);
    ok = VisitPreviewShots(dir, save) && ok;
    ok = VisitAutomaticRunShots(dir, save, QtMessageBox) && ok;
    ok = VisitManualRunShots(dir, save) && ok;
    // Last, so that every window has been filled by the shots before.
    ok = ShootFlatStyle(outDir) && ok;

    DestroyForms();
    return ok ? 0 : 1;
}
