#pragma once
// The program's command line: paths of files to put into the work list, and
// "-v" or "/v" (any case) to open the preview at once.
//
// A path with blanks that the shell split into several arguments is joined
// again: consecutive arguments that name nothing are joined with single
// blanks as long as needed to name an existing file (ui/SplitPathJoiner.h:
// only while the text joined so far could still become the name of an
// entry, in time linear in the number of arguments). Every argument that
// stays unjoined and names no file (a directory included) is reported.
//
// Names are bytes, carried as they are (a name need not be valid UTF-8).
#include <cstddef>
#include <string>
#include <vector>

struct TCommandLine {
    bool PreviewOnly = false;
    // Existing files, as absolute paths, in argument order (a joined path
    // at the place of its first piece).
    std::vector<std::string> Found;
    std::vector<std::string> Missing;  // in argument order
};

// How many missing names the box lists; a last line counts the others.
inline constexpr size_t kMissingFilesShown = 20;

TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of the "Следующие файлы не найдены: %s" box: a line break, then
// "1. name", "2. name", ... each ended by a line break, at most
// kMissingFilesShown of them, then "... и ещё N" for the rest.
std::string MissingFilesMessage(const std::vector<std::string>& missing);

// The program's arguments (without the program's name), the bytes main was
// given; empty unless main sets them.
const std::vector<std::string>& ProgramArguments();
void SetProgramArguments(std::vector<std::string> args);
