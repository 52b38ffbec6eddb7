// What the models ini setting may name. An operator may pick a scan in its
// file dialog by mistake, or type the name of a result: such a file is no
// ini text, and the orientation writer refuses it with the step's message
// and leaves it byte for byte. Ini files, with either line end, empty or
// still missing, are written.
#include "batch/ImageStepMessages.h"
#include "core/Exception.h"
#include "core/Format.h"
#include "core/GeometryMessages.h"
#include "core/MessageTable.h"
#include "core/OrientationIni.h"
#include "tests/batch/ImageRunSupport.h"

#include <filesystem>

namespace {

const TOrientation kOrientation{4306112.25, 5637240.5, 0.1013, -0.0027, 0.0031, 0.0987};

// A small scan, quick to render: the sheet at 50 dpi.
const TScanSpec kSmallScan{.Nomenclature = "M-34-37-А-а-1", .Dpi = 50};

class ModelsIniTargets : public ImageRunTest {};

}  // namespace

TEST_F(ModelsIniTargets, FilesThatAreNoIniAreRefusedAndKeptByteForByte) {
    struct Row {
        const char* name;
        std::function<void(const std::string& path)> make;
        bool refused;
    };
    const auto text = [this](const std::string& bytes) {
        return [this, bytes](const std::string& path) { dir.Write(path.substr(dir.Path().size()), bytes); };
    };
    const Row rows[] = {
        {"M-34-37-А-а-1.jpg", [](const std::string& p) { WriteSheetScan(p, kSmallScan); }, true},
        {"M-34-37-А-а-1.bmp", [](const std::string& p) { WriteSheetScan(p, kSmallScan); }, true},
        {"M-34-37-А-а-1.tif", [](const std::string& p) { WriteSheetScan(p, kSmallScan); }, true},
        // UTF-8 notes whose letters take 0x98, a byte Windows-1251 lacks.
        {"листы.txt", text("Листови: Југославија, Ђердап\nZAŻÓŁĆ GĘŚLĄ JAŹŃ\n"), true},
        {"lf.ini", text("; moved from another machine\n[Image /scans/M-34-36.bmp]\nPlaneX0=1\n"), false},
        {"empty.ini", text(""), false},
        {"missing.ini", [](const std::string&) {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = dir.File(row.name);
        row.make(target);
        const std::string before = ReadFile(target);
        if (row.refused) {
            try {
                WriteOrientationIni(target, "/scans/M-34-37.bmp", kOrientation);
                ADD_FAILURE() << "written";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), Format(MessageText(msgNotIniFileFmt), {target}));
            }
            EXPECT_EQ(ReadFile(target), before);
            ASSERT_GT(before.size(), 0u);
        } else {
            ASSERT_TRUE(WriteOrientationIni(target, "/scans/M-34-37.bmp", kOrientation));
            const std::string after = ReadFile(target);
            EXPECT_EQ(after.substr(0, before.size()), before) << "the file's own lines are kept";
            TOrientation t;
            ASSERT_TRUE(IniOrientation(target, "/scans/M-34-37.bmp", t));
            EXPECT_EQ(t.X0, kOrientation.X0);
            EXPECT_EQ(t.A22, kOrientation.A22);
        }
    }
}

// The models ini names the run's own scan: step 11 fails with its message
// and says why, and the scan stays as it was.
TEST_F(ModelsIniTargets, ARunWhoseModelsIniIsItsOwnScanLeavesTheScan) {
    const std::string jpg = Scan("M-34-37-А-а-3.jpg", {.Nomenclature = "M-34-37-А-а-3", .Skew = 1.1});
    const std::string bytes = ReadFile(jpg);
    ModelsIni = jpg;

    RunImages({jpg});

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Flags, rfError);
    EXPECT_TRUE(Logged(Format(MessageText(msgIniOrientationErrorFmt), {jpg})));
    EXPECT_TRUE(Logged(Format(MessageText(msgNotIniFileFmt), {jpg})));
    EXPECT_FALSE(Logged(Format(MessageText(msgOrientationWrittenFmt), {ShortenFileName(jpg)})));
    EXPECT_EQ(ReadFile(jpg), bytes);
}
