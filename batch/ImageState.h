#pragma once
// The image state of a batch run: the run's one raster, reused for every
// file, and what steps 3 to 11 learn about the current file.
#include "batch/ResultFiles.h"
#include "batch/RunState.h"
#include "core/OrientationFit.h"
#include "core/Types.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"

#include <cstdint>
#include <string>

class TImageState : public TRunExtension {
public:
    TRaster Raster;
    uint8_t Threshold = 0;      // step 4
    // NW, NE, SE, SW in pixels (X column, Y row), from the frame search or
    // the operator, moved with the image by rotation and crop.
    TPointsArray Corners;
    TError FrameError;          // the frame search's verdict
    // The last fit of the file and its residuals (metres).
    TOrientation Orientation;
    float Dx = 0, Dy = 0;
    // Step 9 or 10 ran and failed: there is no result for step 11.
    bool ResultFailed = false;
    // A moved source that goes only once step 11 stored the orientation of
    // its result (empty when none waits).
    std::string SourceToRemove;
    // The source as step 3 opened it (SourceRead): a source changed since is
    // not the one that was measured. It is neither copied, moved, replaced
    // nor oriented, and a move by a save does not delete it.
    TFileStamp SourceStamp;
    bool SourceRead = false;
    // Step 10 wrote the orientation block into its TIFF result before the
    // result took its name; step 11 has nothing left to write.
    bool OrientationSaved = false;
    // The run's sources and results, which no result may replace.
    TRunFiles RunFiles;

    // Forgets everything about the previous file (the raster is closed
    // separately).
    void StartFile();
    // Step 3 read the source, and Path (its name) holds something other
    // than the file as it was read: nothing, another file, or the file
    // changed.
    bool SourceChanged(const std::string& path) const;
};

// The run's image state; raises when the run was prepared without it.
TImageState& ImageStateOf(TBatchRun& run);
