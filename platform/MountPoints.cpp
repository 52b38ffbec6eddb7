/*
 * Filters the mount points the installed hook reports by root, file system type, system tree and
 * whether the root is a directory, then sorts them and places "/" first. The hook lives in a
 * function-local static. With no hook the list is empty, so only "/" is given.
 */
#include "platform/MountPoints.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace {

TMountPointsHook& Hook() {
    static TMountPointsHook hook;
    return hook;
}

// File systems that hold no files of the operator's.
constexpr std::array<std::string_view, 22> kPseudoTypes = {
    "autofs",    "binfmt_misc", "bpf",     "cgroup",      "cgroup2",  "configfs", "debugfs", "devpts",
    "devtmpfs",  "efivarfs",    "fusectl", "hugetlbfs",   "mqueue",   "nsfs",     "proc",    "pstore",
    "ramfs",     "rpc_pipefs",  "securityfs", "sysfs",    "tmpfs",    "tracefs",
};

// System trees: whatever is mounted there is no place for scans.
constexpr std::array<std::string_view, 4> kSystemTrees = {"/proc", "/sys", "/dev", "/run"};

// Matches whole path components only: "/dev" covers "/dev" and "/dev/shm", but not "/devices".
bool IsBelow(const std::string& path, std::string_view tree) {
    return path == tree || (path.size() > tree.size() && path.compare(0, tree.size(), tree) == 0 &&
                            path[tree.size()] == '/');
}

bool Offered(const TMountPoint& m) {
    if (m.Root.empty() || m.Root[0] != '/') return false;
    if (std::find(kPseudoTypes.begin(), kPseudoTypes.end(), m.FileSystemType) != kPseudoTypes.end()) return false;
    for (std::string_view tree : kSystemTrees)
        if (IsBelow(m.Root, tree)) return false;
    std::error_code ec;
    // Because of the error code, an unreadable root counts as no directory instead of throwing.
    return std::filesystem::is_directory(m.Root, ec);
}

}  // namespace

void SetMountPointsHook(TMountPointsHook hook) { Hook() = std::move(hook); }

std::vector<std::string> OrderMountPoints(const std::vector<TMountPoint>& mounts) {
    std::vector<std::string> others;
    for (const TMountPoint& m : mounts)
        if (m.Root != "/" && Offered(m)) others.push_back(m.Root);
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    others.insert(others.begin(), "/");
    return others;
}

std::vector<std::string> MountPoints() { return OrderMountPoints(Hook() ? Hook()() : std::vector<TMountPoint>{}); }
