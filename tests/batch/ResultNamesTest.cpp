// Result names (renaming by mode, copy and save destinations) and the lines
// of the file-operation list.
#include "batch/FileOperations.h"
#include "batch/ResultNames.h"
#include "core/Settings.h"
#include "raster/Raster.h"

#include <gtest/gtest.h>

namespace {

// Tests here set the global settings RenameMode, Prefix and RenameImages, so this fixture resets
// them on both sides of each test and no test sees another's values.
class ResultNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }
};

}  // namespace

// The table expects mode 0 to swap the stem for newName and keep the extension, with an empty
// newName leaving the path as it is. Mode 1 appends Prefix before the last extension of the file
// name alone and ignores newName, so "/in/a.b/scan" becomes "/in/a.b/scan_new". Mode 2 leaves the
// path unchanged.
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
    // Each case writes the globals and then renames in place; the streamed path and mode show
    // which row failed.
    for (const auto& c : cases) {
        RenameMode = c.mode;
        Prefix = c.prefix;
        std::string path = c.path;
        RenameByMode(path, c.newName);
        EXPECT_EQ(path, c.expected) << c.path << " mode " << int(c.mode);
    }
}

// Suffixes and names that would take the result out of its folder are
// refused, the path left as it was; harmless ones still go.
TEST_F(ResultNamesTest, NamesThatLeaveTheFolderAreRefused) {
    const struct {
        uint8_t mode;
        std::string prefix, newName;
        bool refused;
    } cases[] = {
        {1, "/x", "", true},
        {1, "../x", "", true},
        {1, "a/../../b", "", true},
        {1, "..", "", true},
        {1, "a\\b", "", true},
        {1, std::string("a\0b", 3), "", true},
        {1, "\tx", "", true},
        {1, "_v2.1", "", false},
        {1, "", "", false},
        {1, " (копия)", "", false},
        {0, "r", "/x", true},
        {0, "r", "../x", true},
        {0, "r", "a/../../b", true},
        {0, "r", "..", true},
        {0, "r", ".", true},
        {0, "r", "M-34-37-А", false},
    };
    // Refused cases contain a separator, "." or "..", a NUL or a tab. Accepted ones include a dot
    // inside the suffix, an empty suffix and non-ASCII text.
    for (const auto& c : cases) {
        RenameMode = c.mode;
        Prefix = c.prefix;
        std::string path = "/out/M-34-37-А.tif";
        SCOPED_TRACE(c.mode == 1 ? "suffix " + c.prefix : "name " + c.newName);
        if (c.refused) {
            EXPECT_THROW(RenameByMode(path, c.newName), EResultNameRefused);
            EXPECT_EQ(path, "/out/M-34-37-А.tif");
        } else {
            EXPECT_NO_THROW(RenameByMode(path, c.newName));
            // The last slash at index 4 is the slash that ends "/out/", so the result stayed in
            // that folder.
            EXPECT_EQ(path.rfind('/'), 4u);
        }
        // Only suffix rows can check that IsValidSuffix gives the same verdict as RenameByMode.
        if (c.mode == 1) {
            EXPECT_EQ(IsValidSuffix(c.prefix), !c.refused);
        }
    }
}

TEST_F(ResultNamesTest, CopyAndSaveDestinations) {
    RenameImages = true;
    RenameMode = 1;
    Prefix = "r";
    EXPECT_EQ(CopyDestination("/out", "/in/M-34-001.jpg", "M-34-001"), "/out/M-34-001r.jpg");
    // The folder gives the same result with or without a trailing slash. The extension comes from
    // the format type: ".jpeg" becomes ".jpg" and ".TIFF" becomes ".tif".
    EXPECT_EQ(SaveDestination("/out/", "/in/M-34-001.jpg", "M-34-001", ftTiff), "/out/M-34-001r.tif");
    EXPECT_EQ(SaveDestination("/out", "/in/scan.jpeg", "", ftJpeg), "/out/scanr.jpg");
    RenameMode = 0;
    EXPECT_EQ(SaveDestination("/out", "/in/scan.TIFF", "M-34-001", ftTiff), "/out/M-34-001.tif");
    EXPECT_EQ(SaveDestination("/out", "/in/scan.tif", "", ftBmp), "/out/scan.bmp");
    // With renaming off, newName is ignored and the source name is kept.
    RenameImages = false;
    EXPECT_EQ(CopyDestination("/out", "/in/scan.tif", "M-34-001"), "/out/scan.tif");
}

TEST_F(ResultNamesTest, FileOperationLinesCarryNumberAndIndent) {
    // The shown number is the index plus one, and the line after "\r" is indented by the width of
    // that "(n) " tag: 4 spaces for "(3) " and 5 for "(10) ". A deletion line carries no number,
    // only that indent.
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
    // A copy or move sets WorkList[CurrentIndex].Path to its destination; a deletion leaves it
    // alone, and every other entry is untouched.
    AddFileOperation(run, "/in/b.tif", "/out/b.tif", foCopied);
    AddFileOperation(run, "/in/b.tif", "", foDeleted);
    EXPECT_EQ(run.WorkList[1].Path, "/out/b.tif");
    EXPECT_EQ(run.WorkList[0].Path, "/in/a.tif");
    ASSERT_EQ(ops.size(), 2u);
    run.FileOps = nullptr;  // no list: the result path still changes
    AddFileOperation(run, "/in/b.tif", "/elsewhere/b.tif", foMoved);
    EXPECT_EQ(run.WorkList[1].Path, "/elsewhere/b.tif");
}
