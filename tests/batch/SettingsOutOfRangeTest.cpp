// Choices out of range in the settings file (a mistyped 15 for OrientSC)
// reach the run as they were written, and the run refuses them with its own
// messages instead of quietly working with another choice.
#include "batch/BatchMessages.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/SettingsFile.h"
#include "tests/batch/ImageRunSupport.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SettingsOutOfRange : public ImageRunTest {
protected:
    // Loads a settings file of these "Params" lines, over the defaults.
    void LoadParams(const std::string& lines) {
        ResetSettingsToDefaults();
        dir.Write("Tessamorin.ini", "[Params]\r\n" + lines);
        LoadSettingsFrom(dir.File("Tessamorin.ini"), nullptr);
        ModelsIni = dir.Path() + "Models.ini";
        SaveResultsDir = dir.Path() + "Out";
    }
    bool LoggedStart(const std::string& text) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    }
    std::vector<std::string> FilesIn(const std::string& path) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(path, ec)) names.push_back(e.path().filename().string());
        return names;
    }
};

}  // namespace

// A coordinate system or an output format outside the tables: the step says
// so and is skipped; no coordinates of another system, no other file.
TEST_F(SettingsOutOfRange, CoordinateChoicesAreRefusedByTheirSteps) {
    const struct {
        const char* Params;
        int Message;
    } cases[] = {
        {"OrientRasters=0\r\nOrientSC=15\r\n", 65126},          // "Неверно указана система координат"
        {"OrientRasters=0\r\nSaveNomenCrdsFmt=5\r\n", 65127},   // "Неверно указан формат файла ..."
        {"OrientRasters=0\r\nOrientSC=-2\r\nSaveNomenCrdsFmt=1\r\n", 65126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Params);
        LoadParams(c.Params);
        log.clear();
        const std::vector<std::string> files = MakeScans({"M-34-37.tif"});
        Run(files);
        EXPECT_TRUE(Logged(MessageText(c.Message)));
        EXPECT_FALSE(LoggedStart(MessageText(msgErrorsIn))) << "a skip, not a failure";
        EXPECT_EQ(FilesIn(scans), std::vector<std::string>{"M-34-37.tif"});
    }
}

// An output format beyond BMP, JPEG and TIFF fails the save step; a rename
// mode beyond the two renames nothing.
TEST_F(SettingsOutOfRange, ImageChoicesAreRefusedOrChangeNothing) {
    LoadParams("OrientRasters=0\r\nCalcFrameCoords=0\r\nProcessImages=1\r\nConvertImages=1\r\n"
               "ConvertFormat=7\r\nSaveInOrigPlace=0\r\n");
    const std::string scan = Scan("M-34-37-А-а-1.jpg", TScanSpec{.Dpi = 60});
    const std::string bytes = ReadFile(scan);
    RunImages({scan});
    EXPECT_TRUE(LoggedStart(Format(MessageText(msgFileSaveErrorFmt), {""})));
    EXPECT_TRUE(FilesIn(dir.Path() + "Out").empty());
    EXPECT_EQ(ReadFile(scan), bytes);

    LoadParams("OrientRasters=0\r\nCalcFrameCoords=0\r\nRenameImages=1\r\nRenameMode=4\r\nSaveInOrigPlace=0\r\n");
    log.clear();
    RunImages({scan});
    EXPECT_EQ(FilesIn(dir.Path() + "Out"), std::vector<std::string>{"M-34-37-А-а-1.jpg"});
}
