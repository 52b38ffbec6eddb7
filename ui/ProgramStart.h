#pragma once
// The program's start-up and ending around its message loop (main.cpp):
// everything but the QApplication and the loop itself, so that a test can
// start the whole program as it starts.
#include <string>
#include <vector>

// Once the QApplication exists: the regional settings; the batch run's
// extensions (the image steps, the DMF coordinate map, the hand-over of the
// results to the preview); the Qt platform services; the command line; the
// windows in their fixed order. The main window is shown, which applies the
// command line.
void StartProgram(const std::vector<std::string>& args);

// The run's results go to the preview window and empty the main window's
// selection list (ResultsViewer(), batch/windows/ResultsHandOver.h).
void ConnectResultsViewer();

// The program's exit status, besides 0.
inline constexpr int kExitNoDesktop = 1;         // no desktop to show the window on
inline constexpr int kExitSettingsNotSaved = 2;  // the main window's close could not save the settings

// After the message loop: the windows go, in the reverse order. Returns the
// program's exit status: the loop's own when it is not 0, else
// kExitSettingsNotSaved when the settings could not be saved, else 0.
int EndProgram(int loopResult = 0);

// A signal to end (platform/qt/QuitSignals.h) ends the program as the
// operator closing its windows would, with nobody at the desktop to answer:
// a run is asked to stop, every dialog or message box that is open or opens
// on the way out is dismissed as its Esc would dismiss it, an open preview
// is closed (it saves its panel settings; after a "-v" start its close
// closes the main window), and the main window is closed again until it
// closes (during a run it closes once the run has ended at its next stop
// point). Its closing saves the settings once; the windows, going, remove
// their work copies.
//
// The program must then be gone within seconds (a logout kills what
// lingers): every wait for another instance's lock on a file ends within
// three seconds of the signal, and a message box that would wait for an
// answer nobody gives goes to standard error instead (a settings file that
// cannot be written: the exit status then says so).
void CloseProgramOnSignal();
