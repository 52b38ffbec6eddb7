// Program start-up: the engine's extensions, the Qt platform services, the
// windows in their fixed order, then the message loop until the main window
// closes.
#include "batch/BatchExtensions.h"
#include "batch/CoordinateMapDmf.h"
#include "batch/ImageSteps.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/Locale.h"
#include "platform/Startup.h"
#include "platform/qt/QtServices.h"
#include "ui/CommandLine.h"
#include "ui/Desktop.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "ui/UiMessages.h"
#include "ui/Version.h"

#include <QApplication>
#include <iostream>

int main(int argc, char** argv) {
    StartPlatform();
    std::string display;
    if (!DesktopAvailable(display)) {
        std::cerr << (display.empty() ? MessageText(msgNoDesktop)
                                      : Format(MessageText(msgDisplayUnreachableFmt), {display}))
                  << std::endl;
        return 1;
    }
    QApplication app(argc, argv);
    LoadLocaleFromSystem();
    InstallImageSteps(BatchExtensions());
    InstallCoordinateMap(BatchExtensions());
    InstallQtPlatformServices();
    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) args.push_back(arg.toStdString());
    SetProgramArguments(std::move(args));

    CreateForms();
    MainForm->show();
    const int result = app.exec();
    DestroyForms();
    return result;
}
