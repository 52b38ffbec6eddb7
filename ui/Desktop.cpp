#include "ui/Desktop.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

bool DesktopAvailable(std::string& unreachableDisplay) {
    unreachableDisplay.clear();
    const std::string platform = Env("QT_QPA_PLATFORM");
    // offscreen, vnc, eglfs, ...: Qt needs no desktop for these.
    if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0) return true;
    if (!Env("WAYLAND_DISPLAY").empty() && platform.rfind("xcb", 0) != 0) return true;
    const std::string display = Env("DISPLAY");
    if (display.empty()) return false;
    // A local display ":N" listens on its socket; a remote one is trusted.
    std::smatch m;
    static const std::regex local(R"(^:(\d+)(\.\d+)?$)");
    if (std::regex_match(display, m, local) &&
        !std::filesystem::exists("/tmp/.X11-unix/X" + m[1].str())) {
        unreachableDisplay = display;
        return false;
    }
    return true;
}
