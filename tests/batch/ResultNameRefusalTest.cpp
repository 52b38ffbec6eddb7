// A suffix that would take a result out of its folder, read from an edited
// settings file (no dialog checked it): the run refuses the name, logs the
// step's failure and leaves every file as it was, in copy and in save runs.
#include "batch/BatchMessages.h"
#include "batch/ImageStepMessages.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "tests/batch/ImageRunSupport.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

class ResultNameRefusal : public ImageRunTest {
protected:
    void SetUp() override {
        ImageRunTest::SetUp();
        OrientRasters = false;
        RenameImages = true;
        RenameMode = 1;
        SaveInOrigPlace = true;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        TScanFileOptions options;
        options.Dpi = 200;
        WriteScanFile(image, scans + "M-34-37.bmp", options);
        image.fill(Qt::gray);
        WriteScanFile(image, scans + "M-34-38.bmp", options);  // the scan a suffix could reach
    }

    // Every file below the test's folder, with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path().string());
        return files;
    }
};

}  // namespace

TEST_F(ResultNameRefusal, SuffixesThatLeaveTheFolderChangeNoFile) {
    const char* suffixes[] = {"/x", "../x", "a/../../b", "..", "/../M-34-38"};
    for (bool save : {false, true}) {
        ProcessImages = ConvertImages = save;
        ConvertFormat = 0;  // BMP, as the scans
        for (bool move : {false, true}) {
            DeleteSourceFiles = move;
            for (const char* suffix : suffixes) {
                SCOPED_TRACE(std::string(save ? "save" : move ? "move" : "copy") + " with suffix " + suffix);
                Prefix = suffix;
                const auto before = Files();
                log.clear();
                fileOps.clear();
                RunImages({scans + "M-34-37.bmp"});
                EXPECT_EQ(Files(), before);
                EXPECT_TRUE(fileOps.empty());
                // The refusal, then the step's own failure, both naming the
                // path the result would have had (a save names it before its
                // extension is chosen).
                const std::string path = scans + "M-34-37" + suffix + (save ? "" : ".bmp");
                const int step = save ? msgFileSaveErrorFmt : move ? msgMoveErrorFmt : msgCopyErrorFmt;
                const std::vector<std::string> lines = {Format(MessageText(msgResultNameRefusedFmt), {path}),
                                                        Format(MessageText(step), {path})};
                EXPECT_NE(std::search(log.begin(), log.end(), lines.begin(), lines.end()), log.end());
                EXPECT_TRUE(Logged(MessageText(save ? 65106 : 65105))) << "the summary names the step";
            }
        }
    }
}
