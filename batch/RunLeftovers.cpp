#include "batch/RunLeftovers.h"

#include "batch/BatchPaths.h"
#include "batch/ProcessFiles.h"
#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "platform/TempFile.h"
#include "raster/Raster.h"

#include <set>
#include <stdexcept>

namespace {

// The folder where a file's temporary files lie: that of the file its
// links lead to (a models ini linked from a shared folder).
std::string TempFolderOf(const std::string& fileName) {
    try {
        return ExtractFileDir(FinalTargetOf(fileName));
    } catch (const std::runtime_error&) {
        return ExtractFileDir(fileName);
    }
}

}  // namespace

void RemoveLeftoversOfEarlierRuns(const TBatchRun& run) {
    std::set<std::string> dirs = {ProgramDirectory(), ExtractFileDir(ModelsIni), TempFolderOf(ModelsIni)};
    for (const std::string& file : run.Files) {
        dirs.insert(ExtractFileDir(file));
        dirs.insert(DestinationDir(file, run.SearchDir));
    }
    for (const std::string& dir : dirs) RemoveStaleTempFiles(dir.empty() ? "." : dir);
    TRaster::RemoveStaleWorkCopies();
}
