#pragma once
// The directory of the running program, where its settings, templates, logs
// and instruction live. Tests point it at a directory of their own.
#include <string>

// With a trailing "/".
std::string ProgramDirectory();
// An empty string restores the executable's own directory.
void SetProgramDirectory(const std::string& dir);
