#pragma once
// The program's command line: paths of files to put into the work list, and
// "-v" or "/v" (any case) to open the preview at once.
//
// A path with blanks that the shell split into several arguments is joined
// again: consecutive arguments that name nothing are joined with single
// blanks as long as needed to name an existing file. Every argument that
// stays unjoined and names no file (a directory included) is reported.
#include <string>
#include <vector>

struct TCommandLine {
    bool PreviewOnly = false;
    std::vector<std::string> Found;    // existing files, as absolute paths
    std::vector<std::string> Missing;  // in argument order
};

TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of the "Следующие файлы не найдены: %s" box: a line break, then
// "1. name", "2. name", ... each ended by a line break.
std::string MissingFilesMessage(const std::vector<std::string>& missing);

// The program's arguments (without the program's name), as main was given
// them; empty unless main sets them.
const std::vector<std::string>& ProgramArguments();
void SetProgramArguments(std::vector<std::string> args);
