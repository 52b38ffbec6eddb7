#pragma once
// The batch run: carries every file of a list through the twelve steps
// (nomenclature, trapezoid coordinates, coordinate file, load, histogram,
// frame search, manual orientation, rotation, crop, copy or move, save,
// orientation data), logs each step, reports progress, honours the stop
// flag and closes with a summary of the failed files per step.
//
// It needs no window: the log and the progress go to the callbacks, the
// stop flag is the program-wide one (core/FileUtils.h).
#include "batch/BatchExtensions.h"
#include "batch/RunState.h"

#include <cstdint>
#include <string>
#include <vector>

// Files: full paths in processing order. ProgressSteps: the total that a
// complete run reaches (the run window passes 101). SearchDir: the directory
// the list was searched in, or empty for a list of selected files. FileOps
// receives one line per file operation; may be null.
//
// A failure in the run's unguarded work (collecting the ".asc" lines or the
// DMF map) leaves the run after its closing block has been logged, and is
// raised to the caller.
void ProcessFiles(const std::vector<std::string>& files, int32_t progressSteps, const std::string& searchDir,
                  TBatchProgressEvent onProgress, TLogEvent onLog, std::vector<std::string>* fileOps,
                  const TBatchExtensions& extensions = BatchExtensions());

// The destination directory of a file (no trailing "/", except the root):
// its own directory with SaveInOrigPlace; with SaveDirStructure and a search
// directory, SaveResultsDir plus the file's directory below the search
// directory; else SaveResultsDir.
std::string DestinationDir(const std::string& fileName, const std::string& searchDir);
