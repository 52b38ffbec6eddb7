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

// The directories every clearing looks in: the program's and the models
// ini file's (and that of the file its links lead to).
std::set<std::string> ProgramDirs() {
    return {ProgramDirectory(), ExtractFileDir(ModelsIni), TempFolderOf(ModelsIni)};
}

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

void RemoveLeftoversBeside(const std::vector<std::string>& targets) {
    std::set<std::string> dirs;
    for (const std::string& target : targets) {
        dirs.insert(ExtractFileDir(target));
        dirs.insert(TempFolderOf(target));
    }
    for (const std::string& dir : dirs) RemoveStaleTempFiles(dir.empty() ? "." : dir);
}
