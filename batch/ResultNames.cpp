#include "batch/ResultNames.h"

#include "batch/BatchPaths.h"
#include "batch/ImageStepMessages.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/Settings.h"

#include <algorithm>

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

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A name that stays inside its folder: one path component, neither "." nor
// "..", without NUL (which would end the path early).
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

[[noreturn]] void RefuseName(const std::string& path) {
    throw EResultNameRefused(Format(MessageText(msgResultNameRefusedFmt), {path}), path);
}

}  // namespace

bool IsValidSuffix(const std::string& suffix) {
    return suffix.find_first_of("/\\") == std::string::npos && suffix.find("..") == std::string::npos &&
           std::none_of(suffix.begin(), suffix.end(), IsControl);
}

void RenameByMode(std::string& path, const std::string& newName) {
    const size_t nameStart = NameStart(path);
    const size_t dot = ExtensionStart(path);
    const std::string dir = path.substr(0, nameStart);
    const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    const std::string base = path.substr(nameStart, dot == std::string::npos ? std::string::npos : dot - nameStart);
    std::string name;
    switch (RenameMode) {
        case 0:
            if (newName.empty()) return;
            name = newName + ext;
            if (!IsPlainName(newName)) RefuseName(dir + name);
            break;
        case 1:
            // The suffix may come from an edited settings file, unchecked.
            name = base + Prefix + ext;
            if (!IsValidSuffix(Prefix)) RefuseName(dir + name);
            break;
        default:
            return;
    }
    if (!IsPlainName(name)) RefuseName(dir + name);
    path = dir + name;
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
