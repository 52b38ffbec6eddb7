// Moves across disks: a copy and the source removed, never a copy left
// beside a source that stays. A failed move leaves both files as they were.
#include "platform/FileSystem.h"

#include "tests/platform/OtherDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace otherdisk;

namespace {

class FileMoveAcrossDisks : public ::testing::Test {
protected:
    void SetUp() override {
        if (other.Path().empty()) GTEST_SKIP() << "no second file system to move to";
        fs::create_directory(dir.File("src"));
        dir.Write("src/scan.tif", "the scan");
    }
    size_t FilesIn(const std::string& path) const {
        return size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }

    TempDir dir;
    TOtherDiskDir other{dir.Path()};
};

}  // namespace

TEST_F(FileMoveAcrossDisks, MovesByCopyingAndRemovingTheSource) {
    std::string error;
    ASSERT_TRUE(MoveFileReplace(dir.File("src/scan.tif"), other.Path() + "scan.tif", true, &error)) << error;
    EXPECT_FALSE(fs::exists(dir.File("src/scan.tif")));
    EXPECT_EQ(ReadFileBytes(other.Path() + "scan.tif"), "the scan");
    EXPECT_EQ(FilesIn(other.Path()), 1u);
}

// A folder the source cannot leave: nothing is copied at all.
TEST_F(FileMoveAcrossDisks, SourceThatCannotBeRemovedIsNotCopied) {
    std::ofstream(other.Path() + "old.tif") << "an older result";
    TUndeletable locked(dir.File("src"));
    if (!locked.Ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    for (const char* dest : {"scan.tif", "old.tif"}) {
        std::string error;
        EXPECT_FALSE(MoveFileReplace(dir.File("src/scan.tif"), other.Path() + dest, true, &error)) << dest;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ReadFileBytes(dir.File("src/scan.tif")), "the scan");
    EXPECT_FALSE(fs::exists(other.Path() + "scan.tif"));
    EXPECT_EQ(ReadFileBytes(other.Path() + "old.tif"), "an older result");
    EXPECT_EQ(FilesIn(other.Path()), 1u);
}

// The folder lets files go, the file itself does not: the copy made is
// taken back and a file it replaced comes back.
TEST_F(FileMoveAcrossDisks, CopyIsTakenBackWhenTheSourceStaysAfterAll) {
    std::ofstream(other.Path() + "old.tif") << "an older result";
    TUndeletable locked(dir.File("src/scan.tif"));
    if (!locked.Ok()) GTEST_SKIP() << "cannot make a file immutable here";
    for (const char* dest : {"scan.tif", "old.tif"}) {
        std::string error;
        EXPECT_FALSE(MoveFileReplace(dir.File("src/scan.tif"), other.Path() + dest, true, &error)) << dest;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("src/scan.tif")), "the scan");
    EXPECT_FALSE(fs::exists(other.Path() + "scan.tif"));
    EXPECT_EQ(ReadFileBytes(other.Path() + "old.tif"), "an older result");
    EXPECT_EQ(FilesIn(other.Path()), 1u);
}
