#include "batch/RunLeftovers.h"

#include "batch/BatchPaths.h"
#include "batch/ProcessFiles.h"
#include "core/Settings.h"
#include "platform/ProgramDir.h"
#include "platform/TempFile.h"
#include "raster/Raster.h"

#include <set>

void RemoveLeftoversOfEarlierRuns(const TBatchRun& run) {
    std::set<std::string> dirs = {ProgramDirectory(), ExtractFileDir(ModelsIni)};
    for (const std::string& file : run.Files) {
        dirs.insert(ExtractFileDir(file));
        dirs.insert(DestinationDir(file, run.SearchDir));
    }
    for (const std::string& dir : dirs) RemoveStaleTempFiles(dir.empty() ? "." : dir);
    TRaster::RemoveStaleWorkCopies();
}
