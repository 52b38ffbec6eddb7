#include "batch/ProcessFiles.h"

#include "batch/BatchLog.h"
#include "batch/BatchMessages.h"
#include "batch/BatchPaths.h"
#include "batch/CoordinateSteps.h"
#include "batch/RunLeftovers.h"
#include "batch/StepTable.h"
#include "core/FileUtils.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/Locale.h"

#include <exception>

TBatchExtensions& BatchExtensions() {
    static TBatchExtensions extensions;
    return extensions;
}

namespace {

const std::string kRule(50, '_');

// Runs a clean-up hook on a way out that is already carrying an exception:
// a second failure there must not replace the first.
void RunQuietly(const TRunHook& hook, TBatchRun& run) {
    if (!hook) return;
    try {
        hook(run);
    } catch (...) {
    }
}

void LogHeader(TBatchRun& run) {
    if (!run.SearchDir.empty())
        AddLogFmt(run, MessageText(msgSearchDirFmt), {run.SearchDir}, false);
    else
        AddLog(run, MessageText(msgFilesFromList), false);
    AddLogFmt(run, MessageText(msgFilesFoundFmt), {static_cast<int>(run.Files.size())}, false);
    AddLogFmt(run, MessageText(msgRunStartedFmt), {FormatLongTime(run.StartTime)}, false);
    AddLog(run, kRule, false);
    AddLog(run, "", false);
}

// The closing block: stop note, count of processed files, the failed files
// of every listed step, end time and duration. Nothing of it is recorded.
// Stopped: the run was left through a stop check. A stop requested after
// the last check (during the last file's step 11) came too late to stop
// anything: the run is complete and is not reported as stopped.
void LogClosingBlock(TBatchRun& run, bool stopped) {
    AddLog(run, "", false);
    AddLog(run, kRule, false);
    if (stopped) AddLog(run, MessageText(msgRunStopped), false);
    AddLogFmt(run, MessageText(msgProcessedCountFmt), {run.ProcessedCount}, false);
    AddLog(run, "", false);
    if (run.FailureSeen) {
        AddLog(run, MessageText(msgErrorsIn), false);
        AddLog(run, "", false);
        for (int s = 0; s < kStepCount; ++s) {
            const TFailDef& fail = run.FailDefs[s];
            if (!fail.Listed || fail.Count <= 0) continue;
            AddLog(run, StepName(s), false);
            for (int32_t index : fail.FileIndexes)
                AddLog(run, " (" + std::to_string(index + 1) + ") " + run.Files[static_cast<size_t>(index)], false);
            AddLog(run, "", false);
        }
    }
    const TDateTime end = Now();
    AddLogFmt(run, MessageText(msgRunFinishedFmt), {FormatLongTime(end)}, false);
    AddLogFmt(run, MessageText(msgRunDurationFmt), {FormatLongTimeSpan(end - run.StartTime)}, false);
}

void Prepare(TBatchRun& run, const TBatchExtensions& ext) {
    run.Progress = 0;
    run.FailureSeen = false;
    run.ProcessedCount = 0;
    // The shares and their running total are Singles: the positions reported
    // are the rounded Single sums (34, 67, 101 for three files).
    run.PerFileShare = static_cast<float>(static_cast<long double>(run.ProgressSteps) /
                                          static_cast<long double>(run.Files.size()));
    run.PerStepShare = static_cast<float>(static_cast<long double>(run.PerFileShare) / run.EnabledCount);
    RemoveLeftoversOfEarlierRuns(run);
    if (ext.PrepareRun) ext.PrepareRun(run);
    run.WorkList.clear();
    for (const std::string& file : run.Files) run.WorkList.push_back({file, 0});
    // One line per file from the start, so that whoever reads the recorded
    // messages by file index (the preview) finds a line for every file.
    run.PerFileMsgs.assign(run.Files.size(), std::string());
}

void Release(TBatchRun& run, const TBatchExtensions& ext) {
    run.MetLines.reset();
    run.CoordMap.reset();
    RunQuietly(ext.ReleaseRun, run);
    run.ImageState.reset();
    run.WorkList.clear();
    run.PerFileMsgs.clear();
}

void BookFailure(TBatchRun& run, int step) {
    run.FailureSeen = true;
    TFailDef& fail = run.FailDefs[step];
    ++fail.Count;
    fail.FileIndexes.push_back(run.CurrentIndex);
    run.WorkList[static_cast<size_t>(run.CurrentIndex)].Flags |= rfError;
}

TStepEnd RunStepBody(TBatchRun& run, const TBatchExtensions& ext, int step) {
    try {
        if (step <= stepCoordFile) return RunCoordinateStep(run, step, ext);
        if (!ext.StepBodies[step]) {
            AddLogFmt(run, MessageText(msgStepMissingFmt), {StepName(step)}, true);
            return TStepEnd::Ran;
        }
        return ext.StepBodies[step](run);
    } catch (const ERunAborted&) {
        throw;
    } catch (const std::exception& e) {
        // Whatever a body did not guard fails the step with its own text.
        run.Steps[step].Succeeded = false;
        AddLog(run, e.what(), true);
        return TStepEnd::Ran;
    }
}

// A result just made (step 9 or 10), its orientation (step 11) and the
// removal of its moved source are one unit: a stop is honoured before it or
// after it, never between the result and its orientation. After a copy or
// move by step 9 neither the check before step 10 nor the one before step 11
// is read.
bool InsideResultUnit(const TBatchRun& run, int step) {
    return step > stepCopyMove && (run.Steps[stepCopyMove].Succeeded || run.Steps[stepSave].Succeeded);
}

// The twelve steps of the current file. False when the stop flag ended them.
bool RunSteps(TBatchRun& run, const TBatchExtensions& ext) {
    for (int s = 0; s < kStepCount; ++s) {
        run.Steps[s].Succeeded = false;
        if (!InsideResultUnit(run, s) && StopRequested()) return false;
        if (!run.Steps[s].Enabled || !StepPreconditionHolds(run, s)) continue;
        if (RunStepBody(run, ext, s) == TStepEnd::Skipped) continue;
        StepProgress(run, run.PerStepShare);
        if (!run.Steps[s].Succeeded) BookFailure(run, s);
    }
    // Every file adds exactly its share, whatever was skipped.
    StepProgress(run, static_cast<float>(static_cast<long double>(run.FileStartProgress) + run.PerFileShare -
                                         run.Progress));
    ++run.ProcessedCount;
    return true;
}

// One file. False when the stop flag ended it.
bool ProcessFile(TBatchRun& run, const TBatchExtensions& ext, int32_t index) {
    run.CurrentIndex = index;
    run.FileStartProgress = run.Progress;
    run.CurrentPath = run.Files[static_cast<size_t>(index)];
    run.DestDir = DestinationDir(run.CurrentPath, run.SearchDir);
    AddLog(run, "", false);
    AddLogNumberedFmt(run, MessageText(msgProcessingFileFmt), {ShortenFileName(run.CurrentPath)}, index + 1);
    bool completed = false;
    try {
        completed = RunSteps(run, ext);
    } catch (...) {
        RunQuietly(ext.FinishFile, run);
        throw;
    }
    if (ext.FinishFile) ext.FinishFile(run);
    return completed;
}

// Items 4 to 7 of the run: stop check, preparation, the files, the run's
// coordinate file. False when the run was stopped.
bool ProcessAll(TBatchRun& run, const TBatchExtensions& ext, bool& prepared) {
    if (StopRequested()) return false;
    prepared = true;
    Prepare(run, ext);
    for (int32_t i = 0; i < static_cast<int32_t>(run.Files.size()); ++i)
        if (!ProcessFile(run, ext, i)) return false;
    WriteRunCoordinateFile(run);
    return true;
}

}  // namespace

std::string DestinationDir(const std::string& fileName, const std::string& searchDir) {
    const std::string dir = ExtractFileDir(fileName);
    if (SaveInOrigPlace) return dir;
    if (SaveDirStructure && !searchDir.empty()) {
        // The file's directory below the search directory; a file that does
        // not lie below it goes to the results directory itself.
        const std::string root = IncludeTrailingSlash(searchDir);
        const std::string below = dir.size() > root.size() && dir.compare(0, root.size(), root) == 0
                                      ? dir.substr(root.size())
                                      : std::string();
        return ExcludeTrailingSlash(IncludeTrailingSlash(SaveResultsDir) + below);
    }
    return ExcludeTrailingSlash(SaveResultsDir);
}

void ProcessFiles(const std::vector<std::string>& files, int32_t progressSteps, const std::string& searchDir,
                  TBatchProgressEvent onProgress, TLogEvent onLog, std::vector<std::string>* fileOps,
                  const TBatchExtensions& extensions) {
    TBatchRun run;
    run.Files = files;
    run.ProgressSteps = progressSteps;
    run.SearchDir = searchDir;
    run.OnProgress = std::move(onProgress);
    run.OnLog = std::move(onLog);
    run.FileOps = fileOps;

    InitSteps(run);
    if (run.EnabledCount == 0) {
        AddLog(run, MessageText(msgNothingToDo), false);
        return;
    }
    if (run.Files.empty()) {
        AddLogTimed(run, MessageText(msgNoFilesFound), Now());
        return;
    }
    run.StartTime = Now();
    LogHeader(run);

    bool prepared = false;
    bool closingLogged = false;
    try {
        const bool completed = ProcessAll(run, extensions, prepared);
        closingLogged = true;
        LogClosingBlock(run, !completed);
        if (completed && extensions.HandOver) extensions.HandOver(run);
    } catch (...) {
        // The closing block runs on every way out; the failure then reaches
        // the caller. Logging it must not hide the failure being raised.
        if (!closingLogged) {
            try {
                LogClosingBlock(run, false);
            } catch (...) {
            }
        }
        if (prepared) Release(run, extensions);
        throw;
    }
    if (prepared) Release(run, extensions);
}
