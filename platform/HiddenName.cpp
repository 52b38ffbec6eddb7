#include "platform/HiddenName.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr size_t kMaxNameBytes = 255;  // NAME_MAX of Linux file systems

// Cuts Name to at most Max bytes without splitting a UTF-8 character.
std::string CutName(const std::string& name, size_t max) {
    if (name.size() <= max) return name;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

}  // namespace

std::string HiddenNameBeside(const std::string& target, const std::string& tail) {
    const std::filesystem::path path(target);
    const size_t room = kMaxNameBytes - 1 - std::min(tail.size(), kMaxNameBytes - 1);
    return (path.parent_path() / ("." + CutName(path.filename().string(), room) + tail)).string();
}
