// The explanation of what Start will do: exact texts for the settings that
// matter, and the panel switched by btnInfo.
#include "tests/ui/UiTestSupport.h"
#include "ui/DirHistory.h"
#include "ui/InfoText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

// These are pieces of the first line as they are joined. kOriented ends mid-sentence and is
// finished by kMixed or another storage phrase; the others end with a full stop and a space.
const std::string kFiles = " При нажатии на кнопку Старт будут обработаны файлы из списка. ";
const std::string kOriented = "Растры будут сориентированы, результаты ориентирования будут ";
const std::string kMixed = "записаны в файле растра, если он TIF формата, иначе в Models.ini. ";
const std::string kDat = "Для каждой, распознаной в имени файла, номенклатуры будет создан текстовый файл с координатами "
                         "рамки трапеции. ";
// The last phrase has no closing full stop.
const std::string kInPlace = "Все полученные файлы будут сохранены в исходных каталогах";

// These are format names by ConvertFormat index: 1 gives JPEG and 2 the tiled TIFF, as the cases
// below expect.
const std::vector<std::string> kFormats = {"BMP", "JPEG", "TIFF(Tiled JPEG)"};

class InfoText : public UiTest {
protected:
    // Every explanation has three lines: the description, a dotted line and the hint to the Setup
    // button. The helper checks the last two and returns the first, and it overwrites FormatNames
    // even in a state that is passed in.
    std::string Text(TInfoState s = {}) {
        s.FormatNames = kFormats;
        const std::vector<std::string> lines = InfoLines(s);
        EXPECT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], "...........");
        EXPECT_EQ(lines[2], "Чтобы изменить параметры нажмите кнопку \"Установки\"");
        return lines[0];
    }
    // This is a page 2 state for a fixed folder, of which the text names only the last part,
    // Сканы. Fields not given keep their defaults.
    static TInfoState SearchPage(int filter, bool subdirs = false) {
        return {.SearchPage = true, .DirText = "/home/operator/Сканы", .IncludeSubDir = subdirs, .FilterIndex = filter};
    }
};

}  // namespace

TEST_F(InfoText, DefaultSettingsOnPage1) { EXPECT_EQ(Text(), kFiles + kOriented + kMixed + kDat + kInPlace); }

TEST_F(InfoText, Page2NamesTheFolderAndTheSearchedTypes) {
    const std::string head = " При нажатии на кнопку Старт будут обработаны файлы, найденные в каталоге Сканы, ";
    // "Все файлы" searches with the mask of "TIF, BMP, JPG" and says so.
    EXPECT_EQ(Text(SearchPage(0, true)),
              head + "включая подкаталоги. Тип искомых файлов: TIF, BMP, JPG. " + kOriented + kMixed + kDat + kInPlace);
    // Filter 2 searches TIF only, so the storage phrase names the TIFF file instead of kMixed.
    // Without subdirectories the folder sentence ends with a full stop.
    EXPECT_EQ(Text(SearchPage(2)), " При нажатии на кнопку Старт будут обработаны файлы, найденные в каталоге Сканы. "
                                   "Тип искомых файлов: TIF. " + kOriented + "записаны в TIFF файле растра. " + kDat + kInPlace);
}

// Where the orientation goes, as the run really stores it.
TEST_F(InfoText, StoragePhraseFollowsWhatTheRunWrites) {
    const std::string tiff = "записаны в TIFF файле растра. ";
    const std::string models = "сохранены в Models.ini. ";
    struct Case {
        const char* name;
        std::function<void()> set;
        TInfoState state;
        std::string phrase;
    };
    const Case cases[] = {
        {"models ini chosen", [] { SaveResultMode = 1; }, {}, models},
        {"converted to TIFF", [] { ProcessImages = ConvertImages = true; ConvertFormat = 2; }, {}, tiff},
        {"converted to JPEG", [] { ProcessImages = ConvertImages = true; ConvertFormat = 1; }, {}, models},
        // Without the converter the result keeps the source's type.
        {"format set, converter off", [] { ProcessImages = true; ConvertFormat = 2; }, {}, kMixed},
        {"page 2, BMP", [] {}, SearchPage(3), kMixed},
        {"page 2, JPG", [] {}, SearchPage(4), models},
        {"page 2, DMF", [] {}, SearchPage(5), models},
        // The sheets of either system include TIFF files.
        {"page 2, M sheets", [] {}, SearchPage(6), kMixed},
        {"page 2, X sheets", [] {}, SearchPage(7), kMixed},
    };
    for (const Case& c : cases) {
        // Settings are globals, so each case starts from the defaults and one case's changes do
        // not reach the next.
        ResetSettingsToDefaults();
        c.set();
        // Searching for kOriented followed by the phrase checks that the storage phrase comes
        // right after the orientation sentence.
        EXPECT_NE(Text(c.state).find(kOriented + c.phrase), std::string::npos) << c.name << ": " << Text(c.state);
    }
}

TEST_F(InfoText, EachCoordinateFormat) {
    const std::string asc = "Координаты рамок трапеций всех распознанных номенклатур будут записаны в один текстовый "
                            "файл ASCII. ";
    const std::string dmf = "Координаты рамок трапеций всех распознанных номенклатур будут записаны в одну векторную "
                            "карту DMF. ";
    // Format 0 gives a text file per sheet, 1 one ASCII file and 2 one DMF map.
    SaveNomenCrdsFmt = 0;
    EXPECT_EQ(Text(), kFiles + kOriented + kMixed + kDat + kInPlace);
    SaveNomenCrdsFmt = 1;
    EXPECT_EQ(Text(), kFiles + kOriented + kMixed + asc + kInPlace);
    SaveNomenCrdsFmt = 2;
    EXPECT_EQ(Text(), kFiles + kOriented + kMixed + dmf + kInPlace);
    // Frame coordinates without orientation are still announced.
    OrientRasters = false;
    // With orientation off, both the orientation and the storage phrases drop out.
    EXPECT_EQ(Text(), kFiles + dmf + kInPlace);
}

TEST_F(InfoText, ImageStepsAndResults) {
    OrientRasters = CalcFrameCoords = false;
    ProcessImages = RotateImages = CropImages = ConvertImages = RenameImages = true;
    ConvertFormat = 1;
    SaveInOrigPlace = false;
    SaveResultsDir = "/home/operator/Out/";
    SaveDirStructure = true;
    // Only the last folder name, Out, appears; the trailing slash of SaveResultsDir does not.
    EXPECT_EQ(Text(), kFiles + "Развернутые изображения будут выровнены и лишние края будут обрезаны. "
                               "Изображения будут сконвертированы в формат: JPEG. "
                               "Файлы будут переименованы в соответствии с номенклатурой. "
                               "Все полученные файлы будут сохранены в каталоге Out, с сохранением структуры подкаталогов");
    // Cropping runs without rotation too.
    RotateImages = ConvertImages = RenameImages = false;
    SaveInOrigPlace = true;
    EXPECT_EQ(Text(), kFiles + "Лишние края изображений будут обрезаны. " + kInPlace);
}

TEST_F(InfoText, NothingChosenAndIndexesOutOfRange) {
    OrientRasters = CalcFrameCoords = ProcessImages = false;
    // With no operation chosen, a prompt replaces the whole description.
    EXPECT_EQ(Text(), "Выберите операции, которые необходимо выполнить");
    ProcessImages = ConvertImages = true;
    ConvertFormat = 200;
    SaveNomenCrdsFmt = 200;
    CalcFrameCoords = true;
    // ConvertFormat 200 is past the three format names, so no conversion sentence appears.
    // SaveNomenCrdsFmt 200 and filter 99 must still give three lines.
    EXPECT_EQ(Text(SearchPage(99)).find("сконвертированы"), std::string::npos);
    // A negative filter reads like filter 0, which searches with the TIF, BMP, JPG mask.
    EXPECT_NE(Text(SearchPage(-5)).find("Тип искомых файлов: TIF, BMP, JPG."), std::string::npos);
}

TEST_F(InfoText, PhrasesAfterAFullStopBeginUpperCase) {
    std::string text = " один.";
    // After a full stop with no space, the appended phrase keeps its lower case. Only text ending
    // in ". " makes the next phrase begin upper case, for Cyrillic and Latin letters alike.
    AppendPhrase(text, " два");
    AppendPhrase(text, ". ");
    AppendPhrase(text, "яблоко");
    AppendPhrase(text, ". ");
    AppendPhrase(text, "word");
    EXPECT_EQ(text, " один. два. Яблоко. Word");
}

TEST_F(InfoText, LastDirNames) {
    EXPECT_EQ(LastDirName("/home/maps/North/"), "North");
    EXPECT_EQ(LastDirName("/home/maps/North"), "North");
    EXPECT_EQ(LastDirName("/maps"), "maps");
    // The root keeps its slash and an empty path stays empty.
    EXPECT_EQ(LastDirName("/"), "/");
    EXPECT_EQ(LastDirName(""), "");
}

TEST_F(InfoText, PanelFollowsTheInfoButton) {
    TMainForm& main = Main();
    ASSERT_TRUE(main.btnInfo->isChecked());  // ShowInfo defaults to on
    EXPECT_TRUE(main.memInfo->isEnabled());
    EXPECT_EQ(main.memInfo->toPlainText().toStdString(),
              kFiles + kOriented + kMixed + kDat + kInPlace + "\n...........\nЧтобы изменить параметры нажмите кнопку \"Установки\"");
    main.btnInfo->click();
    EXPECT_FALSE(main.memInfo->isEnabled());
    // Switching the panel off disables the memo and clears it.
    EXPECT_TRUE(main.memInfo->toPlainText().isEmpty());
    main.btnInfo->click();
    EXPECT_TRUE(main.memInfo->isEnabled());
    EXPECT_FALSE(main.memInfo->toPlainText().isEmpty());
    // Page 2 names the directory shown there.
    main.LoadFileNames({Folder("Север")});
    // Loading a folder shows page 2 with that folder. The sentence closes with a full stop until
    // subdirectories are included.
    EXPECT_NE(main.memInfo->toPlainText().toStdString().find("найденные в каталоге Север."), std::string::npos);
    main.chbIncludeSubDir->click();
    EXPECT_NE(main.memInfo->toPlainText().toStdString().find("Север, включая подкаталоги."), std::string::npos);
}
