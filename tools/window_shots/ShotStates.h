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

// The run window during a run (log lines and progress) and at its end, in
// both hosts, the manual window in the middle of an orientation (marker and
// two corners set), and the preview the hand-over of an automatic run opens
// (RunShots.cpp). The program's own Start runs over generated scans. The
// hand-over's question is answered Yes; `messageBoxes` is the message-box
// hook put back afterwards.
bool VisitRunShots(const std::string& scratch, const TShotVisitor& visit, const TMessageBoxHook& messageBoxes);
