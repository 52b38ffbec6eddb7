/*
 * Sets fixed settings before the two show() calls, since each dialog fills its controls from the
 * settings when it is shown.
 */
#include "ui/SettingsDialogShots.h"

#include "core/Settings.h"
#include "ui/AdvParamsForm.h"
#include "ui/ParamsForm.h"

void ShowSettingsDialogsForShots(TParamsForm& params, TAdvParamsForm& advanced) {
    // Defaults first, so no setting left unset here depends on earlier runs.
    ResetSettingsToDefaults();
    SaveResultMode = 1;
    ModelsIni = "/home/operator/Models.ini";
    SaveNomenCrdsFmt = 2;
    OrientSC = 6;
    ProcessImages = true;
    RotateImages = true;
    CropImages = true;
    ConvertImages = true;
    ConvertFormat = 2;
    JpegQuality = 85;
    SaveInOrigPlace = false;
    SaveResultsDir = "/home/operator/Out";
    SaveDirStructure = true;
    RenameImages = true;
    params.show();
    advanced.show();
}
