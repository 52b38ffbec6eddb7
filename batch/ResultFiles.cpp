/*
 * Keeps a run's claimed files as canonical paths, so that two spellings of one file compare equal.
 * Sources are claimed when the run starts and each result as it is made. IsClaimedByOther is
 * checked before a destination is used.
 */
#include "batch/ResultFiles.h"

#include "core/Exception.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(fs::path(path), ec);
    // On failure the path is kept as given, and comparisons fall back to plain text.
    return ec ? path : canonical.string();
}

void TRunFiles::ClaimSources(const std::vector<std::string>& files) {
    for (const std::string& file : files) claimed_.insert(CanonicalPath(file));
}

void TRunFiles::ClaimResult(const std::string& path) { claimed_.insert(CanonicalPath(path)); }

bool TRunFiles::IsClaimedByOther(const std::string& dest, const std::string& source) const {
    const std::string canonicalDest = CanonicalPath(dest);
    // A destination that is its own source (saving in place) is not a clash.
    return canonicalDest != CanonicalPath(source) && claimed_.count(canonicalDest) > 0;
}

void ForceDirectories(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    // Also raises when creation reports no error but the path is not a directory.
    if (ec || !fs::is_directory(dir)) throw Exception(dir + ": " + (ec ? ec.message() : "not a directory"));
}
