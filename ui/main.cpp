// Program start-up. Until the main window exists the program loads its
// settings, says so in one line and saves them once as it exits.
#include "core/Format.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/SettingsFile.h"
#include "core/FileUtils.h"
#include "batch/BatchExtensions.h"
#include "batch/CoordinateMapDmf.h"
#include "batch/ImageSteps.h"
#include "platform/Locale.h"

#include <iostream>

int main() {
    LoadLocaleFromSystem();
    InstallImageSteps(BatchExtensions());
    InstallCoordinateMap(BatchExtensions());
    LoadSettings(nullptr);
    std::cout << Format(MessageText(msgWindowNotBuilt), {AppFilePath(kSettingsFileName)}) << std::endl;
    return SaveSettings(nullptr) ? 0 : 1;
}
