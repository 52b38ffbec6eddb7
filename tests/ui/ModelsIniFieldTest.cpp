// The models file field of "Установки": a path that names an existing file
// which is no ini (a scan picked in the file dialog by mistake, a result's
// name typed) is refused on OK, typed as an operator types it; nothing is
// stored and the field keeps the focus. Ini files and new names are taken.
#include "tests/support/TempDir.h"
#include "tests/ui/PreviewScans.h"
#include "tests/ui/SettingsDialogTestSupport.h"
#include "ui/SettingsDialogMessages.h"

#include "core/Format.h"
#include "core/MessageTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

using namespace settings_dialog_test;

class ModelsIniField : public SettingsDialogTest {
protected:
    TempDir dir;
};

TEST_F(ModelsIniField, AFileThatIsNoIniIsRefused) {
    previewscans::WriteScan(dir.File("M-34-37-А-а-1.jpg"));
    previewscans::WriteScan(dir.File("M-34-37-А-а-1.tif"));
    dir.Write("Models.ini", "[Image /scans/M-34-36.bmp]\r\nPlaneX0=1\r\n");
    struct Case {
        std::string path;
        bool inUse;
        bool refused;
    };
    const Case cases[] = {
        {dir.File("M-34-37-А-а-1.jpg"), true, true},
        {dir.File("M-34-37-А-а-1.tif"), true, true},
        {dir.Path(), true, true},  // a folder
        {dir.File("Models.ini"), true, false},
        {dir.File("Новый.ini"), true, false},  // made by the first run
        {dir.File("M-34-37-А-а-1.jpg"), false, false},  // orientation into the TIFF: the field is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ResetSettingsToDefaults();
        boxes.texts.clear();
        params.show();
        Click(params.rbnSaveInModels);
        Retype(params.edtModelsPath, c.path.c_str());
        if (!c.inUse) Click(params.rbnSaveInTIF);
        Click(params.chbReplaceFiles);  // a change that must wait for the check
        if (c.refused) {
            PressOk(Format(MessageText(msgModelsIniNoIniFmt), {c.path}), params.edtModelsPath);
        } else {
            PressOk();
            EXPECT_EQ(ModelsIni, c.path);
        }
    }
}

// Paths through a folder from an old disk, named in Windows-1251 bytes: the
// fields show its Cyrillic name, OK keeps the settings as they were, and a
// path typed by that name leads into the folder on disk.
TEST_F(ModelsIniField, PathsThroughAFolderFromAnOldDiskStayThatFolder) {
    const std::string maps = dir.File("\xCA\xE0\xF0\xF2\xFB");  // "Карты"
    std::filesystem::create_directories(maps);
    struct Case {
        const char* typed;  // nothing: the fields left as shown
        std::string modelsIni, resultsDir;
    };
    const Case cases[] = {
        {nullptr, maps + "/Models.ini", maps + "/Out"},
        {"Карты/Новый.ini", maps + "/Новый.ini", maps + "/Out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "as shown");
        ResetSettingsToDefaults();
        ModelsIni = maps + "/Models.ini";
        SaveResultsDir = maps + "/Out";
        params.show();
        Click(params.rbnSaveInModels);
        EXPECT_EQ(params.edtModelsPath->text().toStdString(), dir.File("Карты/Models.ini"));
        EXPECT_EQ(params.edtSaveDir->text().toStdString(), dir.File("Карты/Out"));
        if (c.typed) Retype(params.edtModelsPath, dir.File(c.typed).c_str());
        PressOk();
        EXPECT_EQ(ModelsIni, c.modelsIni);
        EXPECT_EQ(SaveResultsDir, c.resultsDir);
    }
}
