#pragma once
// Tests that start the whole program as it starts (ui/ProgramStart.h): its
// program directory with the shipped frame templates, a pinned clock, and
// everything the start installs taken back afterwards.
#include "batch/BatchExtensions.h"
#include "batch/windows/ResultsHandOver.h"
#include "core/FileUtils.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/MessagePump.h"
#include "platform/MountPoints.h"
#include "platform/ProgramDir.h"
#include "platform/Shell.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <chrono>
#include <string>
#include <vector>

// Makes Dir the program directory, holding the frame search's templates as
// they are shipped beside the program.
inline void UseProgramDirWithTemplates(const std::string& dir) {
    SetProgramDirectory("");
    CopyFileReplace(ProgramDirectory() + "Tessamorin.img", dir + "Tessamorin.img", true);
    SetProgramDirectory(dir);
}

// The run's dates and times: 6 May 2024, noon.
inline void PinRunClock() {
    SetClockHook([] {
        using namespace std::chrono;
        return sys_days{year{2024} / May / 6} + 12h;
    });
}

// The windows go, and every hook and extension the start installed.
inline void UndoProgramStart() {
    ClearStopRequest();
    DestroyForms();
    BatchExtensions() = TBatchExtensions{};
    ResultsViewer() = TResultsViewer{};
    SetPumpHook(nullptr);
    SetClipboardHook(nullptr);
    SetFileDialogHook(nullptr);
    SetMountPointsHook(nullptr);
    SetShellOpenHook(nullptr);
    SetLocaleSettings(TLocaleSettings{});
    SetClockHook({});
    // A signal's closing leaves these behind.
    SetBoxesUnattended(false);
    TFileLock::CutWaitsAt(std::chrono::steady_clock::time_point::max());
}

// The lines of the run window's log, as the operator reads them.
inline std::vector<std::string> MainWindowRunLog() {
    std::vector<std::string> lines;
    for (QTextBlock b = MainForm->WorkFrame()->edtLog->document()->begin(); b.isValid(); b = b.next())
        lines.push_back(b.text().toStdString());
    return lines;
}
