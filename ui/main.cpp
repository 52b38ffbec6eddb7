// The program: the desktop check, the QApplication, the start-up
// (ui/ProgramStart.h), then the message loop until the main window closes.
#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/Startup.h"
#include "platform/qt/InterfaceFont.h"
#include "platform/qt/QuitSignals.h"
#include "ui/Desktop.h"
#include "ui/ProgramStart.h"
#include "ui/UiMessages.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <iostream>

int main(int argc, char** argv) {
    StartPlatform();
    std::string display;
    if (!DesktopAvailable(display)) {
        std::cerr << (display.empty() ? MessageText(msgNoDesktop)
                                      : Format(MessageText(msgDisplayUnreachableFmt), {display}))
                  << std::endl;
        return kExitNoDesktop;
    }
    QApplication app(argc, argv);
    UseInterfaceFont();
    // Qt's own dialogs (file dialogs, context menus of edits) speak Russian
    // like the rest of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    // The arguments as bytes (Qt has taken its own options out of argv): a
    // file name need not be valid UTF-8, and a QString would change it.
    std::vector<std::string> args(argv + 1, argv + argc);
    InstallQuitSignals(CloseProgramOnSignal);
    StartProgram(args);
    return EndProgram(app.exec());
}
