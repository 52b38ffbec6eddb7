#pragma once
// The hand-over of a run's results to the preview: after an automatic
// orientation run the operator is advised to check the orientation and,
// on Yes, the preview opens in result mode on the run's results (each result
// file with its flags, its source and the messages the run recorded for it),
// the main window's selection list is emptied and the run window closes.
//
// The preview and the main window live in ui/, which links this library:
// the program connects them through ResultsViewer() at start-up, and tests
// put their own functions there.
#include "batch/BatchExtensions.h"
#include "batch/RunState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// TPreviewForm::ShowFiles: shows FileName in Dir, or the results of a run
// (ResultFiles with their TResultFlags, SourceFiles and Messages parallel to
// it); the preview copies the lists.
using TShowFilesCall =
    std::function<void(const std::string& fileName, const std::string& dir, const std::vector<TWorkEntry>* resultFiles,
                       const std::vector<std::string>* sourceFiles, const std::vector<std::string>* messages,
                       bool browseDirs, uint8_t zoomIndex)>;

struct TResultsViewer {
    // Empties the main window's selection list (TMainForm::btnClearListClick).
    std::function<void()> ClearSelectionList;
    // Brings the preview window to its normal state.
    std::function<void()> RestorePreview;
    TShowFilesCall ShowFiles;
};

// Where the results go; empty functions are left out.
TResultsViewer& ResultsViewer();

// Offers the results (WorkList, Files and PerFileMsgs of the run): nothing
// unless the list has an entry and the run oriented automatically
// (OrientRasters and TessamorinMode); then a box with Yes and No, and on
// Yes the selection list is emptied, the preview shows the results at zoom
// 1:1 starting with the first result, and AutoForm closes when visible.
void HandOverResults(const TBatchRun& run);

// Makes HandOverResults the run's hand-over.
void InstallResultsHandOver(TBatchExtensions& extensions);
