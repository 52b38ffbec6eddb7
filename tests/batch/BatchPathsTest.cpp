/*
 * Checks the path helpers a batch run uses to split and join file names. A table of paths is
 * checked for directory, file name and base name, and a second test checks adding and removing
 * trailing slashes on empty, plain and root input.
 */
#include "batch/BatchPaths.h"

#include <gtest/gtest.h>

TEST(BatchPaths, SplitsPathsLikeTheRunNeedsThem) {
    const struct {
        const char* path;
        const char* dir;
        const char* name;
        const char* base;
    } cases[] = {
        {"/maps/M-34-37.tif", "/maps", "M-34-37.tif", "M-34-37"},
        {"/M-34-37.tif", "/", "M-34-37.tif", "M-34-37"},
        {"M-34-37.tif", "", "M-34-37.tif", "M-34-37"},
        {"/maps.v2/M-34-37", "/maps.v2", "M-34-37", "M-34-37"},
        {"/maps/a.b.tiff", "/maps", "a.b.tiff", "a.b"},
    };
    // Only the last dot of the file name starts an extension: "a.b.tiff" keeps "a.b", and the dot
    // in "/maps.v2" is never taken for one. A path without a slash has an empty directory, and a
    // file at the root keeps "/" as its directory.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractBaseName(c.path), c.base) << c.path;
    }
}

// An empty name stays empty instead of becoming "/", and removing the slash from the root itself
// leaves "/".
TEST(BatchPaths, TrailingSlashNeverTurnsABareNameIntoARootPath) {
    EXPECT_EQ(IncludeTrailingSlash(""), "");
    EXPECT_EQ(IncludeTrailingSlash("/out"), "/out/");
    EXPECT_EQ(IncludeTrailingSlash("/out/"), "/out/");
    EXPECT_EQ(ExcludeTrailingSlash("/out/"), "/out");
    EXPECT_EQ(ExcludeTrailingSlash("/"), "/");
}
