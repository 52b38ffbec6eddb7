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
