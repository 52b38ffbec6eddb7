#include "batch/ResultNames.h"

#include "batch/BatchPaths.h"
#include "core/Settings.h"

namespace {

size_t NameStart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's "." inside Path, or npos when the name has none.
size_t ExtensionStart(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos || dot < NameStart(path) ? std::string::npos : dot;
}

}  // namespace

void RenameByMode(std::string& path, const std::string& newName) {
    const size_t nameStart = NameStart(path);
    const size_t dot = ExtensionStart(path);
    const std::string dir = path.substr(0, nameStart);
    const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    const std::string base = path.substr(nameStart, dot == std::string::npos ? std::string::npos : dot - nameStart);
    switch (RenameMode) {
        case 0:
            if (!newName.empty()) path = dir + newName + ext;
            break;
        case 1:
            path = dir + base + Prefix + ext;
            break;
        default:
            break;
    }
}

std::string CopyDestination(const std::string& destDir, const std::string& source, const std::string& newName) {
    std::string dest = IncludeTrailingSlash(destDir) + ExtractFileName(source);
    if (RenameImages) RenameByMode(dest, newName);
    return dest;
}

std::string SaveExtension(uint8_t fileType) {
    switch (fileType) {
        case 1: return ".bmp";
        case 2: return ".jpg";
        case 3: return ".tif";
        default: return "";
    }
}

std::string SaveDestination(const std::string& destDir, const std::string& source, const std::string& newName,
                            uint8_t fileType) {
    // Renamed before the extension is added: a name that itself holds a "."
    // gets the prefix before its last ".".
    std::string dest = IncludeTrailingSlash(destDir) + ExtractBaseName(source);
    if (RenameImages) RenameByMode(dest, newName);
    return dest + SaveExtension(fileType);
}
