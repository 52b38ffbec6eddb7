#include "batch/RunLeftovers.h"

#include "batch/BatchPaths.h"
#include "batch/ProcessFiles.h"
#include "core/Settings.h"
#include "platform/ProgramDir.h"
#include "platform/TempFile.h"
#include "raster/Raster.h"

#include <set>

namespace {

// The directories every clearing looks in: the program's and the models
// ini file's.
std::set<std::string> ProgramDirs() { return {ProgramDirectory(), ExtractFileDir(ModelsIni)}; }

void RemoveLeftoversIn(const std::set<std::string>& dirs) {
    for (const std::string& dir : dirs) RemoveStaleTempFiles(dir.empty() ? "." : dir);
    TRaster::RemoveStaleWorkCopies();
}

}  // namespace

void RemoveLeftoversOfEarlierRuns(const TBatchRun& run) {
    std::set<std::string> dirs = ProgramDirs();
    for (const std::string& file : run.Files) {
        dirs.insert(ExtractFileDir(file));
        dirs.insert(DestinationDir(file, run.SearchDir));
    }
    RemoveLeftoversIn(dirs);
}

void RemoveLeftoversAtStart() {
    std::set<std::string> dirs = ProgramDirs();
    if (!SaveResultsDir.empty()) dirs.insert(SaveResultsDir);
    RemoveLeftoversIn(dirs);
}
