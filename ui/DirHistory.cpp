/*
 * Keeps a most-recent-first directory list without duplicates, capped at no fewer than one entry,
 * and takes the last name of a path.
 */
#include "ui/DirHistory.h"

#include <algorithm>

void AddToDirHistory(std::vector<std::string>& history, const std::string& dir, int maxSaveDirs) {
    if (std::find(history.begin(), history.end(), dir) != history.end()) return;
    history.insert(history.begin(), dir);
    const size_t keep = static_cast<size_t>(std::max(maxSaveDirs, 1));
    if (history.size() > keep) history.resize(keep);
}

std::string LastDirName(const std::string& path) {
    std::string p = path;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    // A path with no slash comes back as it is; "/north" gives "north", while "/" stays "/".
    if (slash == std::string::npos || slash == 0) return slash == 0 && p.size() > 1 ? p.substr(1) : p;
    return p.substr(slash + 1);
}
