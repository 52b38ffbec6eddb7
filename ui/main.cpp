// Program start-up. Until the main window exists the program loads its
// settings and says so in one line.
#include "core/Format.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/SettingsFile.h"
#include "core/FileUtils.h"
#include "batch/BatchExtensions.h"
#include "batch/CoordinateMapDmf.h"
#include "batch/ImageSteps.h"
#include "platform/Locale.h"
#include "platform/Startup.h"

#include <iostream>

int main() {
    StartPlatform();
    LoadLocaleFromSystem();
    InstallImageSteps(BatchExtensions());
    InstallCoordinateMap(BatchExtensions());
    LoadSettings(nullptr);
    std::cout << Format(MessageText(msgWindowNotBuilt), {AppFilePath(kSettingsFileName)}) << std::endl;
    return 0;
}
