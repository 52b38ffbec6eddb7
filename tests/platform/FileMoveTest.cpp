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

// A source that is a symbolic link (a folder of links to the scans of a
// shared folder): on one disk as across disks the target gets a copy of the
// file the link leads to, the link goes, and that file stays where it is.
// Renamed, a relative link would lead nowhere from the results folder, an
// absolute one would leave the result in the shared folder; a plain file is
// renamed.
TEST(FileMove, ALinkMovesAsACopyOfTheFileItLeadsTo) {
    TempDir dir;
    const TOtherDiskDir other(dir.Path());
    for (const char* folder : {"shared", "src", "results/M-34"}) fs::create_directories(dir.File(folder));
    dir.Write("shared/M-34-37.tif", "the scan");
    const std::string source = dir.File("src/M-34-37.tif");
    const struct {
        const char* what;
        std::string link;  // empty: a plain file
        std::string destFolder;
    } rows[] = {
        {"a plain file", "", dir.File("results/M-34/")},
        {"a relative link", "../shared/M-34-37.tif", dir.File("results/M-34/")},
        {"an absolute link", dir.File("shared/M-34-37.tif"), dir.File("results/M-34/")},
        {"a relative link, to another disk", "../shared/M-34-37.tif", other.Path()},
        {"an absolute link, to another disk", dir.File("shared/M-34-37.tif"), other.Path()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.destFolder.empty()) continue;  // no second file system here
        if (row.link.empty()) dir.Write("src/M-34-37.tif", "a plain scan");
        else fs::create_symlink(row.link, source);
        const TFileStamp before = FileStampOf(source);
        const std::string dest = row.destFolder + "M-34-37-moved.tif";
        std::string error;
        ASSERT_TRUE(MoveFileReplace(source, dest, true, &error)) << error;
        EXPECT_FALSE(fs::exists(fs::symlink_status(source)));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dest)));
        EXPECT_EQ(ReadFileBytes(dest), row.link.empty() ? "a plain scan" : "the scan");
        EXPECT_EQ(ReadFileBytes(dir.File("shared/M-34-37.tif")), "the scan");
        if (row.link.empty() && row.destFolder == dir.File("results/M-34/")) {
            EXPECT_EQ(FileStampOf(dest).Inode, before.Inode) << "renamed";
        }
        fs::remove(dest);
    }
}
