#pragma once
// The state of one batch run (one call of ProcessFiles): the step and
// failure tables, the result list, the recorded messages per file, the
// progress counters, the current file, and the state of the steps.
//
// The step bodies of every step file work on this one object. Steps 0 to 2
// keep their sheet state in `Sheet` and the run's collected coordinates in
// `MetLines` or `CoordMap`; the image steps keep theirs in `ImageState`, an
// object of their own type derived from TRunExtension, created by their run
// set-up (see BatchExtensions.h).
#include "batch/CoordinateMap.h"
#include "batch/SheetState.h"
#include "core/Exception.h"
#include "core/Types.h"
#include "platform/Clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One call per log line; the text is UTF-8.
using TLogEvent = std::function<void(const std::string& msg)>;
// Position is the rounded running total of the progress shares. (Named
// apart from the bitmap's TProgressEvent, which has other arguments.)
using TBatchProgressEvent = std::function<void(int32_t position)>;

// The twelve steps, in the order a file passes through them.
enum TStepIndex : int {
    stepNomenclature = 0,
    stepTrapezoid = 1,
    stepCoordFile = 2,
    stepLoad = 3,
    stepHistogram = 4,
    stepFrameSearch = 5,
    stepHandsOrient = 6,
    stepRotate = 7,
    stepCrop = 8,
    stepCopyMove = 9,
    stepSave = 10,
    stepOrientData = 11,
};
constexpr int kStepCount = 12;

struct TStepState {
    bool Enabled = false;    // set once per run from the settings
    bool Succeeded = false;  // cleared before the step, set by its body on success
};

struct TFailDef {
    bool Listed = false;        // the summary names the step
    int32_t Count = 0;          // files for which the step failed
    TIntegerArray FileIndexes;  // their 0-based indexes, in the order of failure
};

// Bits of a result entry.
enum TResultFlags : int32_t {
    rfError = 1,     // some enabled step failed for the file
    rfOriented = 2,  // the orientation went into the file's TIFF block
};

// One entry of the result list: the file's path (the source until a copy,
// move or save gives it the result path) and its TResultFlags.
struct TWorkEntry {
    std::string Path;
    int32_t Flags = 0;
};

// How a step body ended. A skip adds no progress share and is not a failure;
// otherwise the step failed unless the body set its Succeeded flag.
enum class TStepEnd { Ran, Skipped };

// Raised by the run's one unguarded piece of work, the collection of the
// run's ".asc" lines or DMF map: it leaves the run instead of failing a step.
class ERunAborted : public Exception {
public:
    using Exception::Exception;
};

// Base of the state objects that later step files hang on the run.
class TRunExtension {
public:
    virtual ~TRunExtension() = default;
};

struct TBatchRun {
    // What the caller passed.
    std::vector<std::string> Files;  // source paths; never changed
    int32_t ProgressSteps = 0;
    std::string SearchDir;           // empty when the list came from the selection
    TBatchProgressEvent OnProgress;
    TLogEvent OnLog;
    std::vector<std::string>* FileOps = nullptr;  // file-operation lines; may be null

    std::array<TStepState, kStepCount> Steps{};
    std::array<TFailDef, kStepCount> FailDefs{};
    int32_t EnabledCount = 0;

    std::vector<TWorkEntry> WorkList;       // one entry per file
    std::vector<std::string> PerFileMsgs;   // recorded lines of file i, joined by CR LF
    int32_t CurrentIndex = 0;
    std::string CurrentPath;  // the file's path; steps 9 and 10 set the destination
    std::string DestDir;      // destination directory of the current file (no trailing "/")

    float Progress = 0;
    float FileStartProgress = 0;
    float PerFileShare = 0;
    float PerStepShare = 0;
    int32_t ProcessedCount = 0;  // files that went through all twelve steps
    bool FailureSeen = false;
    TDateTime StartTime{};

    // Steps 0 to 2: the current sheet, and the run's coordinate collections.
    TSheetState Sheet;
    std::unique_ptr<std::vector<std::string>> MetLines;  // format 1, from the first sheet on
    std::unique_ptr<TCoordinateMap> CoordMap;             // format 2, from the first sheet on

    // Steps 3 to 11: the run's raster and the per-file image state.
    std::unique_ptr<TRunExtension> ImageState;

    bool IsLastFile() const { return CurrentIndex + 1 == static_cast<int32_t>(Files.size()); }
};
