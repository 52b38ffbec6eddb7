/*
 * Path helpers that split and join "/"-separated paths on plain string positions, with no
 * file-system access.
 */
#include "batch/BatchPaths.h"

std::string IncludeTrailingSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

std::string ExcludeTrailingSlash(const std::string& dir) {
    // The size check keeps the root "/" intact instead of turning it into an empty string.
    if (dir.size() > 1 && dir.back() == '/') return dir.substr(0, dir.size() - 1);
    return dir;
}

std::string ExtractFileDir(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    // A slash at position 0 ("/a.tif") gives "/", not an empty directory.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExtractFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractBaseName(const std::string& path) {
    std::string name = ExtractFileName(path);
    const size_t dot = name.find_last_of('.');
    // Only the last dot is cut: "a.b.tif" gives "a.b", and ".x" gives an empty name.
    if (dot != std::string::npos) name.erase(dot);
    return name;
}
