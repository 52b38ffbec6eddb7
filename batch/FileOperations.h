#pragma once
// The list of file operations of a batch run (saved as "Files.txt" by the
// run window). One line per operation, with P = "(" + file number + ") "
// and I = as many spaces:
//   copied:  P + source + " скопирован в" + CR + I + destination
//   moved:   P + source + " перемещен в" + CR + I + destination
//   deleted: I + source + " удален"
// CR is a carriage return inside the line, not a line break of the list.
#include "batch/RunState.h"

#include <cstdint>
#include <string>

enum TFileOperation : uint8_t { foCopied = 0, foMoved = 1, foDeleted = 2 };

// "(" + (Index + 1) + ") " and the same number of spaces.
std::string FileNumberPrefix(int32_t index);
std::string FileNumberIndent(int32_t index);

// The line of one operation on the current file.
std::string FileOperationLine(int32_t index, const std::string& src, const std::string& dst, TFileOperation op);

// Adds the line to the run's FileOps (when there is a list). A copy or move
// makes Dst the current file's result path in WorkList; a deletion leaves
// the entry as it is.
void AddFileOperation(TBatchRun& run, const std::string& src, const std::string& dst, TFileOperation op);
