#pragma once
// The states window_shots pictures the program's windows in, shared with
// the test that checks every text of those windows fits its room
// (tests/ui/WindowFitTest.cpp): both walk the same states.
#include "platform/Dialogs.h"

#include <functional>
#include <string>

class QWidget;

// Called in each state with the window to look at and the picture's name;
// false when that failed.
using TShotVisitor = std::function<bool(QWidget* window, const char* name)>;

// Makes `scratch` the program directory, holding a copy of the shipped
// instruction and frame templates (no settings file), before the forms are
// created.
void PrepareShotProgramDir(const std::string& scratch);

// The main window's two pages (a folder of scans, a selection list, the
// explanation of the default settings), a list hint, the about box, the
// instruction window and the two settings dialogs. The forms must exist
// (CreateForms); the settings are the defaults again afterwards.
bool VisitMainWindowShots(const std::string& scratch, const TShotVisitor& visit);

// The preview in directory mode and in result mode (PreviewShots.cpp).
bool VisitPreviewShots(const std::string& scratch, const TShotVisitor& visit);

// The run window of an automatic run during the run (log lines and
// progress) and at its end, and the preview its hand-over opens on the
// results (RunShots.cpp). The program's own Start runs over generated scans
// (written below `scratch` once). The hand-over's question is answered Yes;
// `messageBoxes` is the message-box hook put back afterwards.
bool VisitAutomaticRunShots(const std::string& scratch, const TShotVisitor& visit,
                            const TMessageBoxHook& messageBoxes);

// The manual orientation window with the run window docked beside the
// image, in the middle of an orientation (marker and two corners set) and
// at the run's end; a scripted operator accepts the corners where the
// marker stands.
bool VisitManualRunShots(const std::string& scratch, const TShotVisitor& visit);
