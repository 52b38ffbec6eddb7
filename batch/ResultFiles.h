#pragma once
// Safe handling of the batch run's result files:
//  - a result never replaces another file of the run (a source still to be
//    processed, or a result already made): it takes a unique name instead;
//  - a saved image is written under a temporary name in the destination
//    directory and renamed over its target only when complete (the raster's
//    writers do so themselves), so a failure part-way leaves the old file
//    (the scan itself, when saving in place);
//  - a source is deleted only when it is not the result itself.
#include <set>
#include <string>
#include <vector>

// The files a run must not overwrite: its sources and the results it made,
// by their canonical paths.
class TRunFiles {
public:
    // Claims every source of the run.
    void ClaimSources(const std::vector<std::string>& files);
    // Claims a result just made.
    void ClaimResult(const std::string& path);
    // Dest names a claimed file other than Source itself.
    bool IsClaimedByOther(const std::string& dest, const std::string& source) const;

private:
    std::set<std::string> claimed_;
};

// Canonical form of a path for comparisons (symbolic links and "." / ".."
// resolved as far as the path exists); the path itself when that fails.
std::string CanonicalPath(const std::string& path);

// Creates the directory path with all missing parents. Raises Exception
// when it cannot be created (a file in the way, no permission).
void ForceDirectories(const std::string& dir);
