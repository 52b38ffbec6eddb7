// A run over scans archived on Windows: the folder's and the files' names
// are Windows-1251 bytes, which are no UTF-8. The run reads the sheets from
// them, "Log.txt" and "Files.txt" hold the names' bytes, and the models ini
// holds each result's orientation under that result's name.
#include "batch/RunLogFiles.h"
#include "core/FileUtils.h"
#include "platform/Cp1251.h"
#include "platform/ProgramDir.h"
#include "tests/batch/ImageRunSupport.h"

#include <filesystem>

namespace {

const std::string kFolder = "\xCA\xE0\xF0\xF2\xFB 1998";              // "Карты 1998"
const std::string kResults = "\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB";  // "Результаты"
// "М-34-37-А-а-1.bmp" and "М-34-37-А-а-2.jpg", the letters Cyrillic.
const std::string kBmp = "\xCC-34-37-\xC0-\xE0-1.bmp";
const std::string kJpg = "\xCC-34-37-\xC0-\xE0-2.jpg";

class Windows1251Names : public ImageRunTest {
protected:
    // "Files.txt" and "Log.txt" as the run window writes them, into the
    // test's folder instead of the program's.
    void SaveLogFiles() {
        SetProgramDirectory(dir.Path());
        SaveFileOpsList(fileOps);
        SaveRunLog(log, false, Now());
        SetProgramDirectory("");
    }
};

}  // namespace

TEST_F(Windows1251Names, LogFilesAndModelsIniKeepTheNamesBytes) {
    const std::string folder = scans + kFolder + "/";
    std::filesystem::create_directories(folder);
    const std::string bmp = folder + kBmp, jpg = folder + kJpg;
    WriteSheetScan(bmp, {.Nomenclature = "M-34-37-А-а-1", .Skew = -1.2});
    WriteSheetScan(jpg, {.Nomenclature = "M-34-37-А-а-2", .Skew = 0.9});
    SaveInOrigPlace = false;
    SaveResultsDir = dir.Path() + kResults;
    DeleteSourceFiles = true;  // moved: the models ini is all that holds the orientation
    const std::string bmpResult = SaveResultsDir + "/" + kBmp, jpgResult = SaveResultsDir + "/" + kJpg;

    Run({bmp, jpg}, extensions, folder);
    SaveLogFiles();

    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Path, bmpResult);
    EXPECT_EQ(results[0].Flags, 0);
    EXPECT_EQ(results[1].Path, jpgResult);
    EXPECT_EQ(results[1].Flags, 0);
    EXPECT_FALSE(std::filesystem::exists(bmp));
    EXPECT_FALSE(std::filesystem::exists(jpg));

    const std::string logText = dir.Read("Log.txt");
    for (const std::string& line :
         {"Поиск файлов в каталоге: " + folder, "(1) Обрабатывается файл: " + ShortenFileName(bmp),
          "(2) Обрабатывается файл: " + ShortenFileName(jpg), std::string("Номенклатура распознана: M-34-37-А-а-2")})
        EXPECT_NE(logText.find(Utf8ToCp1251(line) + "\r\n"), std::string::npos) << line;
    EXPECT_NE(logText.find(kFolder + "/" + kJpg), std::string::npos) << "the names' own bytes";

    const std::string ops = dir.Read("Files.txt");
    for (const auto& [source, result] : {std::pair{bmp, bmpResult}, std::pair{jpg, jpgResult}})
        EXPECT_NE(ops.find(source + Utf8ToCp1251(" перемещен в\r") + "    " + result + "\r\n"), std::string::npos)
            << result;

    const std::string models = ReadFile(ModelsIni);
    for (const auto& [result, nomenclature] : {std::pair{bmpResult, "M-34-37-А-а-1"}, std::pair{jpgResult, "M-34-37-А-а-2"}}) {
        SCOPED_TRACE(nomenclature);
        EXPECT_NE(models.find("[Image " + result + "]\r\n"), std::string::npos);
        TOrientation t;
        ASSERT_TRUE(IniOrientation(ModelsIni, result, t));
        const TFrameCheck check = CheckOrientedResult(result, t, GroundCornersOf(nomenclature));
        ASSERT_TRUE(check.FrameFound);
        EXPECT_LE(check.WorstMetres, MaxFrameError);
    }
}

// A scan whose path holds a character Windows-1251 lacks cannot name a
// section of the models ini: step 11 fails, and the log names the image and
// why, not a fault of the models ini.
TEST_F(Windows1251Names, AnImageNameTheModelsIniCannotHoldIsNamedInTheLog) {
    std::filesystem::create_directories(scans + "Листы α");
    const std::string scan = Scan("Листы α/M-34-37-А-а-1.bmp");
    SaveResultMode = 1;  // the orientation into the models ini, the scan left in place

    RunImages({scan});

    const auto line = std::find(log.begin(), log.end(), "Ошибка при записи данных ориентирования в Ini: " + ModelsIni);
    ASSERT_NE(line, log.end());
    ASSERT_NE(std::next(line), log.end());
    EXPECT_EQ(*std::next(line), "Данные ориентирования нельзя записать под именем растра " + scan +
                                    ": символа «α» нет в кодировке Windows-1251");
    EXPECT_FALSE(std::filesystem::exists(ModelsIni));
}
