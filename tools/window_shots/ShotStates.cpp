// The main window's states and the small windows around it.
#include "tools/window_shots/ShotStates.h"

#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "ui/AboutForm.h"
#include "ui/AdvParamsForm.h"
#include "ui/FormInfo.h"
#include "ui/Hint.h"
#include "ui/MainForm.h"
#include "ui/ParamsForm.h"
#include "ui/SettingsDialogShots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QStatusBar>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A folder of scans as an operator has them: sheets of both systems, a
// file without a nomenclature, a subfolder.
std::string MakeScanFolder(const std::string& root) {
    // The files are written empty; the two empty subfolders give the include-subfolders option
    // something to list.
    const std::string dir = root + "/Сканы 2004";
    fs::create_directories(dir + "/Север");
    fs::create_directories(dir + "/Юг");
    for (const char* name : {"M-34-37-А-а-1.tif", "M-34-37-А-а-2.tif", "M-34-37-А-б-3.bmp", "M-34-38.jpg",
                             "X-41-45-В.tif", "scan_017.bmp", "описание листов.txt"})
        WriteFileAtomically(dir + "/" + name, "");
    return dir;
}

}  // namespace

void PrepareShotProgramDir(const std::string& scratch) {
    // Read before the switch, since ProgramDirectory() returns `scratch` afterwards.
    const std::string shipped = ProgramDirectory();
    SetProgramDirectory(scratch);
    for (const char* name : {"Instruction.rtf", "Tessamorin.img"})
        if (FileExists(shipped + name) && shipped != ProgramDirectory())
            CopyFileReplace(shipped + name, ProgramDirectory() + name, true);
}

bool VisitMainWindowShots(const std::string& scratch, const TShotVisitor& visit) {
    const std::string scans = MakeScanFolder(scratch);
    TMainForm& main = *MainForm;
    main.show();
    main.LoadFileNames({scans + "/M-34-37-А-а-1.tif", scans + "/M-34-37-А-а-2.tif", scans + "/X-41-45-В.tif"});
    main.cmbFilter1->setCurrentIndex(1);
    main.flbSrc1Files->setFocus();
    main.flbSrc1Files->item(0)->setSelected(true);
    // The status bar is given the file list's own status tip, as hovering the list would show.
    main.sbrMain->showMessage(main.flbSrc1Files->statusTip());
    bool ok = visit(&main, "main-page1.png");

    // The second page gets the folder itself rather than single files.
    main.LoadFileNames({scans});
    main.cmbFilter2->setCurrentIndex(2);
    main.chbIncludeSubDir->setChecked(true);
    // Refreshes the page's explanation after the filter and subfolder changes.
    main.UpdateInfo();
    // Calling visit before `&& ok` pictures every state even after an earlier one failed.
    ok = visit(&main, "main-page2.png") && ok;

    // The hint opens at (300, 150) in the main window, mapped to screen coordinates, over the
    // first sheet.
    main.HintWindow()->Popup(main.mapToGlobal(QPoint(300, 150)), scans + "/M-34-37-А-а-1.tif", 0);
    ok = visit(main.HintWindow(), "hint.png") && ok;
    // Hidden before the next window is shown, so it cannot overlap that picture.
    main.HintWindow()->HideHint();

    AboutForm->show();
    ok = visit(AboutForm, "about.png") && ok;
    AboutForm->hide();

    FormInfo->show();
    ok = visit(FormInfo, "instruction.png") && ok;
    FormInfo->hide();

    ShowSettingsDialogsForShots(*ParamsForm, *AdvParamsForm);
    ok = visit(ParamsForm, "settings.png") && ok;
    ok = visit(AdvParamsForm, "settings-advanced.png") && ok;
    ParamsForm->hide();
    AdvParamsForm->hide();
    ResetSettingsToDefaults();  // the dialogs' state changed them
    return ok;
}
