#pragma once
// The mount points that the drive combo boxes offer as the drives, behind a
// hook: the Qt application installs QStorageInfo.
#include <functional>
#include <string>
#include <vector>

struct TMountPoint {
    std::string Root;            // "/", "/home", "/media/user/USB"
    std::string FileSystemType;  // "ext4", "proc", ...
};

using TMountPointsHook = std::function<std::vector<TMountPoint>()>;

void SetMountPointsHook(TMountPointsHook hook);

// The drives to offer: "/" first, then the other mount points sorted, each
// once; pseudo file systems (proc, sysfs, tmpfs, cgroup, ...), mounts below
// /proc, /sys, /dev and /run, and mounts that are no directory (a file bound
// into a container) are left out. Without a hook: just "/".
std::vector<std::string> MountPoints();

// The ordering and filtering of MountPoints() on a given list.
std::vector<std::string> OrderMountPoints(const std::vector<TMountPoint>& mounts);
