/*
 * Gives the directory set by SetProgramDirectory, or else the executable's own directory. That one
 * is read once from /proc/self/exe, with "./" when the link cannot be read.
 */
#include "platform/ProgramDir.h"

#include <filesystem>

namespace {
std::string& Override() {
    static std::string dir;
    return dir;
}

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}
}  // namespace

std::string ProgramDirectory() {
    if (!Override().empty()) return Override();
    // Computed once per process; an override only hides it.
    static const std::string exeDir = [] {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::string("./");
        return WithSlash(exe.parent_path().string());
    }();
    return exeDir;
}

void SetProgramDirectory(const std::string& dir) { Override() = dir.empty() ? dir : WithSlash(dir); }
