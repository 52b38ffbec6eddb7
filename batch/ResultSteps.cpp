// Steps 9 to 11 of the batch run: copy or move the scan to its result name,
// or save the changed image there; then store the orientation with the
// result, in its TIFF block or in the models ini file.
//
// The current path (run.CurrentPath) becomes the result's path only once the
// result is complete, and a source is deleted only after that and only when
// it is not the result itself: a source moved by a save goes once step 11
// has stored its result's orientation (the run reads no stop in between,
// batch/ProcessFiles.cpp), and stays when that fails or when any step failed
// for the file; a result that would take its source's place is not written
// for such a file. A TIFF result gets its orientation block before it takes
// its name. A source that changed after step 3 read it is not copied, moved,
// replaced by its result or given the orientation measured on what was read.
#include "batch/BatchLog.h"
#include "batch/BatchMessages.h"
#include "batch/FileOperations.h"
#include "batch/framesearch/FrameSearchCross.h"
#include "batch/ImageState.h"
#include "batch/ImageStepMessages.h"
#include "batch/ImageSteps.h"
#include "batch/ResultFiles.h"
#include "batch/ResultNames.h"
#include "batch/StepTable.h"
#include "core/Exception.h"
#include "core/FileUtils.h"
#include "core/MessageTable.h"
#include "core/OrientationFiles.h"
#include "core/Settings.h"
#include "platform/FileSystem.h"

#include <exception>

namespace {

constexpr TColor kYellow = 0x00FFFF;
constexpr uint32_t kReserveTiffHeader = 1u << 16;

const std::string& SourcePath(const TBatchRun& run) { return run.Files[static_cast<size_t>(run.CurrentIndex)]; }

// The nomenclature read from the file name, or empty when none was read.
std::string NewName(const TBatchRun& run) {
    return run.Steps[stepNomenclature].Succeeded ? run.Sheet.Nom.Text : std::string();
}

// With ReplaceFiles off an existing file keeps its name and the result gets
// a numbered one; a file of the run itself is never replaced either.
void ChooseFreeName(TBatchRun& run, TImageState& state, std::string& dest) {
    if (!ReplaceFiles) {
        MakeUniqueFileName(dest);
    } else if (state.RunFiles.IsClaimedByOther(dest, SourcePath(run))) {
        AddLogFmt(run, MessageText(msgDestinationInUseFmt), {dest}, true);
        MakeUniqueFileName(dest);
    }
}

// Move or copy the source to Dest. Raises on failure.
void TransferFile(const std::string& source, const std::string& dest, bool move) {
    std::string error;
    if (move) {
        if (!MoveFileReplace(source, dest, true, &error)) throw Exception(error);
        return;
    }
    // A copy never writes onto its own source (another spelling of the same
    // file).
    if (SameFile(source, dest)) throw Exception(dest);
    if (!CopyFileReplace(source, dest, true, &error)) throw Exception(error);
}

uint8_t SaveFileType(const TRaster& raster) {
    if (ProcessImages && ConvertImages) return static_cast<uint8_t>(ConvertFormat + 1);
    return GetRasterFileType(raster.FileName());
}

// Quality in bits 0-7, TiffSwapRB in bits 8-15, the TIFF header reserve in
// bits 16-23.
uint32_t SaveOptions(const TRaster& raster, uint8_t fileType) {
    uint32_t quality = ProcessImages && ConvertImages ? JpegQuality : static_cast<uint32_t>(raster.Quality()) & 0xFF;
    // A source that states no quality must not be saved as a JPEG of the
    // lowest one.
    if (quality == 0 && fileType == ftJpeg) quality = JpegQuality;
    return (quality & 0xFF) | ((TiffSwapRB ? 1u : 0u) << 8) | kReserveTiffHeader;
}

void MarkCorners(TBatchRun& run, TImageState& state) {
    for (const TFloatPoint& corner : state.Corners) DrawCross(state.Raster, corner, kYellow);
    AddLog(run, MessageText(msgCornersMarked), true);
}

// Some step failed for the current file: its result is not the one asked
// for (a page converted without its frame, uncropped, unoriented), and its
// source stays. A frame the search missed and the operator then set by hand
// is found after all.
bool FileFailed(const TBatchRun& run) {
    for (int s = 0; s < kStepCount; ++s) {
        const TIntegerArray& failed = run.FailDefs[s].FileIndexes;
        if (failed.empty() || failed.back() != run.CurrentIndex) continue;
        if (s == stepFrameSearch && run.Steps[stepHandsOrient].Succeeded) continue;
        return true;
    }
    return false;
}

// Deletes the source of a moved result. Never the result itself, nor the
// source of a file a step failed for, nor a source that changed after step
// 3 read it (its result holds what was read).
void DeleteSource(TBatchRun& run, const TImageState& state, const std::string& source, const std::string& dest) {
    if (SameFile(source, dest) || !FileExists(source)) return;
    if (FileFailed(run)) {
        AddLog(run, MessageText(msgSourceKeptAfterErrors), true);
        return;
    }
    if (state.SourceChanged(source)) {
        AddLog(run, MessageText(msgSourceChangedKept), true);
        return;
    }
    if (WithReadOnlyCleared(source, [&] { return DeleteFileNoThrow(source); })) {
        AddLog(run, MessageText(msgSourceDeleted), true);
        AddFileOperation(run, source, "", foDeleted);
    } else {
        AddLogFmt(run, MessageText(msgDeleteErrorFmt), {source}, true);
    }
}

// A result name that would leave its folder: nothing is written, the step
// fails with its own message, and step 11 finds no result.
TStepEnd RefuseResultName(TBatchRun& run, TImageState& state, const EResultNameRefused& refusal, int stepMessage) {
    AddLog(run, refusal.Message(), true);
    AddLogFmt(run, MessageText(stepMessage), {refusal.Path()}, true);
    state.ResultFailed = true;
    return TStepEnd::Ran;
}

// A changed source refused by step 9 or 10: the change is said, then the
// step's own failure; nothing is written and step 11 finds no result.
TStepEnd RefuseChangedSource(TBatchRun& run, TImageState& state, const std::string& dest, int stepMessage) {
    AddLogFmt(run, MessageText(msgSourceChangedRefusedFmt), {SourcePath(run)}, true);
    AddLogFmt(run, MessageText(stepMessage), {dest}, true);
    state.ResultFailed = true;
    return TStepEnd::Ran;
}

// A result in place of the source of a file a step failed for: the source
// stays as it is, nothing is written and step 11 finds no result.
TStepEnd KeepFailedSource(TBatchRun& run, TImageState& state, const std::string& dest) {
    AddLog(run, MessageText(msgSourceNotReplacedAfterErrors), true);
    AddLogFmt(run, MessageText(msgFileSaveErrorFmt), {dest}, true);
    state.ResultFailed = true;
    return TStepEnd::Ran;
}

// Step 11 will run for the current file (steps 9 and 10 ask, the steps it
// needs being done).
bool OrientationFollows(const TBatchRun& run) {
    return run.Steps[stepOrientData].Enabled && StepPreconditionHolds(run, stepOrientData);
}

// Step 11 will store the orientation in this TIFF result's own block.
bool OrientationGoesIntoTiff(const std::string& path) {
    return SaveResultMode == 0 && GetRasterFileType(path) == ftTiff;
}

// After step 11: a moved source waiting for its result's orientation goes
// when the orientation was stored, and stays (the log says why) when not.
void FinishMove(TBatchRun& run, TImageState& state, bool oriented) {
    if (state.SourceToRemove.empty()) return;
    if (oriented)
        DeleteSource(run, state, state.SourceToRemove, run.CurrentPath);
    else
        AddLog(run, MessageText(msgSourceKeptUnoriented), true);
    state.SourceToRemove.clear();
}

// The orientation into the result's own TIFF block (it must have one),
// unless the save already wrote it there.
bool StoreInTiff(TBatchRun& run, TImageState& state) {
    const std::string& path = run.CurrentPath;
    bool written = state.OrientationSaved;
    try {
        state.Raster.Close();
        if (!written) written = WriteTiffOrientation(path, state.Orientation, run.Sheet.GroundCorners, true, true);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        AddLogFmt(run, MessageText(msgTiffOrientationErrorFmt), {path}, true);
        return false;
    }
    AddLogFmt(run, MessageText(msgOrientationWrittenFmt), {ShortenFileName(path)}, true);
    run.WorkList[static_cast<size_t>(run.CurrentIndex)].Flags |= rfOriented;
    return true;
}

// The orientation into the models ini file, under the result's path.
bool StoreInModelsIni(TBatchRun& run, const TImageState& state) {
    try {
        WriteOrientationIni(ModelsIni, run.CurrentPath, state.Orientation);
    } catch (const std::exception& e) {
        AddLogFmt(run, MessageText(msgIniOrientationErrorFmt), {ModelsIni}, true);
        AddLog(run, e.what(), true);  // why: busy, no ini, unreadable or unwritable
        return false;
    }
    AddLogFmt(run, MessageText(msgOrientationWrittenFmt), {ShortenFileName(ModelsIni)}, true);
    return true;
}

}  // namespace

TStepEnd RunCopyMoveStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    const std::string& source = SourcePath(run);
    const bool move = DeleteSourceFiles;
    std::string dest;
    try {
        dest = CopyDestination(run.DestDir, source, NewName(run));
    } catch (const EResultNameRefused& refusal) {
        return RefuseResultName(run, state, refusal, move ? msgMoveErrorFmt : msgCopyErrorFmt);
    }
    // The scan already is its own result.
    if (ReplaceFiles && dest == source) return TStepEnd::Skipped;
    // Not another scan under the measured one's name.
    if (state.SourceChanged(source))
        return RefuseChangedSource(run, state, dest, move ? msgMoveErrorFmt : msgCopyErrorFmt);
    try {
        ForceDirectories(run.DestDir);
        ChooseFreeName(run, state, dest);
        state.Raster.Close();  // the source must not be open
        AddLog(run, MessageText(move ? msgMovingFile : msgCopyingFile), true);
        TransferFile(source, dest, move);
        AddFileOperation(run, source, dest, move ? foMoved : foCopied);
        state.RunFiles.ClaimResult(dest);
        run.CurrentPath = dest;
        run.Steps[stepCopyMove].Succeeded = true;
    } catch (const std::exception&) {
        AddLogFmt(run, MessageText(move ? msgMoveErrorFmt : msgCopyErrorFmt), {dest}, true);
        state.ResultFailed = true;
    }
    return TStepEnd::Ran;
}

TStepEnd RunSaveStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    TRaster& raster = state.Raster;
    const std::string& source = SourcePath(run);
    std::string dest;
    try {
        const uint8_t fileType = SaveFileType(raster);
        dest = SaveDestination(run.DestDir, source, NewName(run), fileType);
        if (MarkFoundCorners && run.Steps[stepFrameSearch].Succeeded) MarkCorners(run, state);
        // A type outside BMP, JPEG and TIFF would write nothing at all.
        if (fileType < ftBmp || fileType > ftTiff) throw Exception(dest);
        ForceDirectories(run.DestDir);
        ChooseFreeName(run, state, dest);
        if (dest == source || SameFile(dest, source)) {
            // A result in place would replace another scan under the
            // measured one's name,
            if (state.SourceChanged(source)) return RefuseChangedSource(run, state, dest, msgFileSaveErrorFmt);
            // or the original with a page that is not the result asked for.
            if (FileFailed(run)) return KeepFailedSource(run, state, dest);
        }
        // The orientation step 11 stores in a TIFF result goes into it before
        // it takes its name (a kill in between must not leave a result in
        // place of its source without it).
        const bool oriented = OrientationFollows(run) && OrientationGoesIntoTiff(dest);
        const TRaster::TResultOrientation orientation{state.Orientation, run.Sheet.GroundCorners};
        AddLogFmt(run, MessageText(msgWritingFileFmt), {ShortenFileName(dest)}, true);
        raster.SaveToFile(dest, fileType, SaveOptions(raster, fileType), oriented ? &orientation : nullptr);
        state.OrientationSaved = oriented;
        run.CurrentPath = dest;
        state.RunFiles.ClaimResult(dest);
        AddFileOperation(run, source, dest, foCopied);
        AddLog(run, MessageText(msgFileWritten), true);
        run.Steps[stepSave].Succeeded = true;
    } catch (const EResultNameRefused& refusal) {
        return RefuseResultName(run, state, refusal, msgFileSaveErrorFmt);
    } catch (const std::exception&) {
        AddLogFmt(run, MessageText(msgFileSaveErrorFmt), {dest}, true);
        state.ResultFailed = true;
        return TStepEnd::Ran;
    }
    // The result is complete: a moved source may go now, or, when step 11
    // is to store the result's orientation, once that is done.
    if (DeleteSourceFiles && !SameFile(source, dest)) {
        if (OrientationFollows(run))
            state.SourceToRemove = source;
        else
            DeleteSource(run, state, source, dest);
    }
    return TStepEnd::Ran;
}

TStepEnd RunOrientationDataStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    if (state.ResultFailed) {
        // No result to describe; the source must not get the orientation of
        // an image that was never written.
        AddLog(run, MessageText(msgNoResultForOrientation), true);
        return TStepEnd::Skipped;
    }
    // No result was made: the orientation goes with the source itself, which
    // must still be the file it was measured on.
    const bool resultMade = run.Steps[stepCopyMove].Succeeded || run.Steps[stepSave].Succeeded;
    if (!resultMade && state.SourceChanged(run.CurrentPath)) {
        AddLogFmt(run, MessageText(msgSourceChangedUnorientedFmt), {run.CurrentPath}, true);
        return TStepEnd::Ran;
    }
    const bool intoTiff = OrientationGoesIntoTiff(run.CurrentPath);
    run.Steps[stepOrientData].Succeeded = intoTiff ? StoreInTiff(run, state) : StoreInModelsIni(run, state);
    FinishMove(run, state, run.Steps[stepOrientData].Succeeded);
    return TStepEnd::Ran;
}
