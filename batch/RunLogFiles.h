#pragma once
// The files a run leaves in the program directory: "Log.txt", the run's log
// (added to the earlier runs' log, or replacing it), and "Files.txt", the
// run's file operations. Both are Windows-1251 text with CR LF line ends.
//
// Each file is written whole under a temporary name and renamed over the
// old one, so that a full disk or a failure part-way leaves the old file as
// it was, earlier runs' log included. A file marked read-only, or one that
// is no regular file (a FIFO, a directory), is not replaced, nor read; a
// link stays a link, the file it leads to getting the log. "Log.txt" is
// read and written back under its lock (platform/FileLock.h), so that
// instances of the program saving their logs at once each keep theirs; a
// lock not had within TFileLock's wait, or before a Stop asked during that
// wait, fails the save.
#include "platform/Clock.h"

#include <string>
#include <vector>

inline constexpr const char* kRunLogFileName = "Log.txt";
inline constexpr const char* kFileOpsFileName = "Files.txt";

// Replaces "Files.txt" with the lines. Raises on failure.
void SaveFileOpsList(const std::vector<std::string>& fileOps);

// Writes "Log.txt": with Append and an existing file, its content and two
// empty lines first; then a line of 50 "*", Date in the short date format,
// another line of 50 "*", and the lines. Raises on failure (the old log
// then stays as it was).
void SaveRunLog(const std::vector<std::string>& lines, bool append, TDateTime date);
