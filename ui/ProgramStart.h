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

// After the message loop: the windows go, in the reverse order.
void EndProgram();

// A signal to end (platform/qt/QuitSignals.h) ends the program as the
// operator closing its windows would, with nobody at the desktop to answer:
// a run is asked to stop, every dialog or message box that is open or opens
// on the way out is dismissed as its Esc would dismiss it, an open preview
// is closed (it saves its panel settings; after a "-v" start its close
// closes the main window), and the main window is closed again until it
// closes (during a run it closes once the run has ended at its next stop
// point). Its closing saves the settings once; the windows, going, remove
// their work copies.
void CloseProgramOnSignal();
