// Result names (renaming by mode, copy and save destinations) and the lines
// of the file-operation list.
#include "batch/FileOperations.h"
#include "batch/ResultNames.h"
#include "core/Settings.h"
#include "raster/Raster.h"

#include <gtest/gtest.h>

namespace {

class ResultNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }
};

}  // namespace

TEST_F(ResultNamesTest, RenameByModeTable) {
    const struct {
        uint8_t mode;
        std::string prefix, path, newName, expected;
    } cases[] = {
        {0, "r", "/in/scan_017.tif", "M-34-001", "/in/M-34-001.tif"},
        {0, "r", "/in/scan_017.tif", "", "/in/scan_017.tif"},
        {0, "r", "/in/scan", "M-34-001", "/in/M-34-001"},
        {1, "r", "/in/M-34-001.jpg", "ignored", "/in/M-34-001r.jpg"},
        {1, "_new", "/in/a.b/scan", "", "/in/a.b/scan_new"},
        {1, "r", "/in/scan.v2", "", "/in/scanr.v2"},
        {2, "r", "/in/scan.tif", "M-34-001", "/in/scan.tif"},
    };
    for (const auto& c : cases) {
        RenameMode = c.mode;
        Prefix = c.prefix;
        std::string path = c.path;
        RenameByMode(path, c.newName);
        EXPECT_EQ(path, c.expected) << c.path << " mode " << int(c.mode);
    }
}

TEST_F(ResultNamesTest, CopyAndSaveDestinations) {
    RenameImages = true;
    RenameMode = 1;
    Prefix = "r";
    EXPECT_EQ(CopyDestination("/out", "/in/M-34-001.jpg", "M-34-001"), "/out/M-34-001r.jpg");
    EXPECT_EQ(SaveDestination("/out/", "/in/M-34-001.jpg", "M-34-001", ftTiff), "/out/M-34-001r.tif");
    EXPECT_EQ(SaveDestination("/out", "/in/scan.jpeg", "", ftJpeg), "/out/scanr.jpg");
    RenameMode = 0;
    EXPECT_EQ(SaveDestination("/out", "/in/scan.TIFF", "M-34-001", ftTiff), "/out/M-34-001.tif");
    EXPECT_EQ(SaveDestination("/out", "/in/scan.tif", "", ftBmp), "/out/scan.bmp");
    RenameImages = false;
    EXPECT_EQ(CopyDestination("/out", "/in/scan.tif", "M-34-001"), "/out/scan.tif");
}

TEST_F(ResultNamesTest, FileOperationLinesCarryNumberAndIndent) {
    EXPECT_EQ(FileOperationLine(2, "/in/a.tif", "/out/a.tif", foCopied),
              "(3) /in/a.tif скопирован в\r    /out/a.tif");
    EXPECT_EQ(FileOperationLine(9, "/in/a.tif", "/out/a.tif", foMoved),
              "(10) /in/a.tif перемещен в\r     /out/a.tif");
    EXPECT_EQ(FileOperationLine(9, "/in/a.tif", "", foDeleted), "     /in/a.tif удален");
}

TEST_F(ResultNamesTest, CopyAndMoveNameTheResultButDeletionDoesNot) {
    TBatchRun run;
    std::vector<std::string> ops;
    run.FileOps = &ops;
    run.WorkList = {{"/in/a.tif", 0}, {"/in/b.tif", 0}};
    run.CurrentIndex = 1;
    AddFileOperation(run, "/in/b.tif", "/out/b.tif", foCopied);
    AddFileOperation(run, "/in/b.tif", "", foDeleted);
    EXPECT_EQ(run.WorkList[1].Path, "/out/b.tif");
    EXPECT_EQ(run.WorkList[0].Path, "/in/a.tif");
    ASSERT_EQ(ops.size(), 2u);
    run.FileOps = nullptr;  // no list: the result path still changes
    AddFileOperation(run, "/in/b.tif", "/elsewhere/b.tif", foMoved);
    EXPECT_EQ(run.WorkList[1].Path, "/elsewhere/b.tif");
}
