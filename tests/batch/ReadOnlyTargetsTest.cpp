// Files the operator marked read-only are never replaced by a run: a result
// with ReplaceFiles on, the models ini file. The step that would have
// written fails with its own message, the file stays byte for byte, and a
// source to be moved stays where it is.
#include "batch/BatchMessages.h"
#include "batch/ImageStepMessages.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/platform/OtherDisk.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ReadOnlyTargets : public ImageRunTest {
protected:
    void SetUp() override {
        ImageRunTest::SetUp();
        SaveInOrigPlace = false;
        SaveResultsDir = dir.Path() + "Out";
        fs::create_directories(SaveResultsDir);
        ReplaceFiles = true;
        DeleteSourceFiles = true;
        source = Scan("M-34-37-А-а-1.bmp", {.Scale = 25000, .Dpi = 100, .Skew = 1.2});
        sourceBytes = ReadFileBytes(source);
    }

    // A file of the operator's, marked read-only.
    void ReadOnlyFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    std::string source, sourceBytes;
};

}  // namespace

// The result's name is taken by a read-only file: saving (rotated, as a
// JPEG) and copying both fail, and the moved scan stays.
TEST_F(ReadOnlyTargets, ResultIsNotReplaced) {
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "move");
        ProcessImages = RotateImages = ConvertImages = save;
        ConvertFormat = 1;
        const std::string result = SaveResultsDir + (save ? "/M-34-37-А-а-1.jpg" : "/M-34-37-А-а-1.bmp");
        ReadOnlyFile(result, "the operator's result");
        log.clear();
        RunImages({source});
        EXPECT_EQ(ReadFileBytes(result), "the operator's result");
        EXPECT_EQ(ReadFileBytes(source), sourceBytes);
        EXPECT_TRUE(Logged(Format(MessageText(save ? msgFileSaveErrorFmt : msgMoveErrorFmt), {result})));
        EXPECT_TRUE(Logged(MessageText(msgNoResultForOrientation)));
        fs::remove(result);
    }
}

// The orientation cannot go into the read-only models ini file: step 11
// fails with its message, the file is kept, and so is the source of the
// result saved meanwhile, with a line that says why.
TEST_F(ReadOnlyTargets, ModelsIniIsNotReplacedAndTheSourceStays) {
    ProcessImages = RotateImages = ConvertImages = true;
    ConvertFormat = 1;  // a JPEG result: the orientation goes into the models ini file
    const std::string models = "[Image /elsewhere/M-34-37.jpg]\r\nPlaneX0=1\r\n";
    ReadOnlyFile(ModelsIni, models);

    RunImages({source});

    EXPECT_EQ(ReadFileBytes(ModelsIni), models);
    EXPECT_TRUE(Logged(Format(MessageText(msgIniOrientationErrorFmt), {ModelsIni})));
    EXPECT_TRUE(Logged(MessageText(msgSourceKeptUnoriented)));
    EXPECT_FALSE(Logged(MessageText(msgSourceDeleted)));
    EXPECT_EQ(ReadFileBytes(source), sourceBytes);
    EXPECT_TRUE(fs::exists(SaveResultsDir + "/M-34-37-А-а-1.jpg"));
}

// With the orientation stored, the moved source goes after it.
TEST_F(ReadOnlyTargets, SourceGoesOnceItsResultIsOriented) {
    ProcessImages = RotateImages = ConvertImages = true;
    ConvertFormat = 1;
    RunImages({source});
    const std::vector<std::string> order = {Format(MessageText(msgOrientationWrittenFmt), {ShortenFileName(ModelsIni)}),
                                            MessageText(msgSourceDeleted)};
    EXPECT_NE(std::search(log.begin(), log.end(), order.begin(), order.end()), log.end());
    EXPECT_FALSE(fs::exists(source));
}

// A read-only source whose folder does not let it go: the save that moves
// it cannot delete it, and it stays read-only as the operator marked it
// (its attribute is cleared for the deletion alone).
TEST_F(ReadOnlyTargets, ASourceThatCannotGoStaysReadOnly) {
    ProcessImages = RotateImages = ConvertImages = true;
    ConvertFormat = 1;
    fs::permissions(source, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const fs::perms mode = fs::status(source).permissions();
    otherdisk::TUndeletable keep(fs::path(source).parent_path().string());
    if (!keep.Ok()) GTEST_SKIP() << "cannot make a folder keep its files here";

    RunImages({source});

    EXPECT_TRUE(Logged(Format(MessageText(msgDeleteErrorFmt), {source})));
    EXPECT_EQ(fs::status(source).permissions(), mode);
    EXPECT_EQ(ReadFileBytes(source), sourceBytes);
}
