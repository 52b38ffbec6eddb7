#include "platform/MountPoints.h"

#include <gtest/gtest.h>

// What a machine reports, in its own order: the root, a data disk, a
// removable stick, the system's pseudo file systems and a file bound into a
// container.
TEST(MountPoints, RootFirstThenRealDirectoriesSorted) {
    const std::vector<TMountPoint> mounts = {
        {"/proc", "proc"},          {"/usr", "ext4"},           {"/", "overlay"},
        {"/sys/fs/cgroup", "cgroup2"}, {"/dev/shm", "tmpfs"},   {"/tmp", "ext4"},
        {"/run/user/1000", "tmpfs"}, {"/etc/hostname", "ext4"}, {"/usr", "ext4"},
        {"/dev/pts", "devpts"},     {"", "ext4"},               {"relative", "ext4"},
    };
    EXPECT_EQ(OrderMountPoints(mounts), (std::vector<std::string>{"/", "/tmp", "/usr"}));
}

TEST(MountPoints, RootAlwaysOffered) {
    EXPECT_EQ(OrderMountPoints({}), std::vector<std::string>{"/"});
    EXPECT_EQ(OrderMountPoints({{"/", "tmpfs"}}), std::vector<std::string>{"/"});
}

TEST(MountPoints, WithoutHookOnlyRoot) {
    SetMountPointsHook(nullptr);
    EXPECT_EQ(MountPoints(), std::vector<std::string>{"/"});
    SetMountPointsHook([] { return std::vector<TMountPoint>{{"/usr", "ext4"}}; });
    EXPECT_EQ(MountPoints(), (std::vector<std::string>{"/", "/usr"}));
    SetMountPointsHook(nullptr);
}
