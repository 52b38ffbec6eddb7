#pragma once
// The program's windows, created at start in a fixed order (the main window
// first) and living until exit; each is reachable through its global
// pointer (MainForm, ParamsForm, ...).
void CreateForms();
// Destroys them in the reverse order and clears the pointers.
void DestroyForms();
