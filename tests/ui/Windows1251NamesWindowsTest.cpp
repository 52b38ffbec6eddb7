// Scans archived on Windows, through the real windows: a folder and files
// named in Windows-1251 bytes (no UTF-8) are found by typing the folder's
// Cyrillic name, show as their Cyrillic names in the lists, the run window
// and the preview, run into "Log.txt" with their own bytes, and the folders
// the settings keep (the directories, the history, the models ini and the
// results folder inside such a folder) are the same folders after a restart.
#include "batch/windows/WorkFrame.h"
#include "core/FileUtils.h"
#include "core/SettingsFile.h"
#include "platform/Cp1251.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/ui/ProgramStartSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PreviewForm.h"
#include "ui/ProgramStart.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// "Карты" and "Результаты" from an old disk; the scan "М-34-37-А-б-1.bmp"
// (the sheet letter Latin, the others Cyrillic), a page that is no image
// under the neighbouring sheet's name, and two notes whose names differ in
// the case of a Cyrillic letter only ("Прим.txt", "прим.txt").
const std::string kMaps = "\xCA\xE0\xF0\xF2\xFB";
const std::string kResults = "\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB";
const std::string kScan = "M-34-37-\xC0-\xE1-1.bmp";
const std::string kBroken = "M-34-37-\xC0-\xE1-2.bmp";
const std::vector<std::string> kNames = {kScan, kBroken, "\xCF\xF0\xE8\xEC.txt", "\xEF\xF0\xE8\xEC.txt"};
const std::vector<std::string> kShownNames = {"M-34-37-А-б-1.bmp", "M-34-37-А-б-2.bmp", "Прим.txt", "прим.txt"};

class Windows1251NamesWindows : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UseProgramDirWithTemplates(dir.Path());
        fs::create_directories(results);
        WriteSheetScan(maps + "/" + kScan, {.Nomenclature = "M-34-37-А-б-1"});
        dir.Write(kMaps + "/" + kBroken, "no picture");
        for (size_t i = 2; i < kNames.size(); ++i) dir.Write(kMaps + "/" + kNames[i], "");
        // The operator's settings: orientation into the models ini, the
        // scans copied into the results folder, both inside "Карты".
        SaveResultMode = 1;
        CalcFrameCoords = false;
        SaveInOrigPlace = false;
        ModelsIni = maps + "/Models.ini";
        SaveResultsDir = results;
        ASSERT_TRUE(SaveSettingsTo(AppFilePath(kSettingsFileName), nullptr));
        PinRunClock();
    }
    void TearDown() override {
        UndoProgramStart();
        UiTest::TearDown();
    }

    void Start() {
        ResetSettingsToDefaults();
        StartProgram({});
        SetLocaleSettings(TLocaleSettings{});
        ASSERT_TRUE(MainForm && MainForm->isVisible());
    }
    void Restart() {
        MainForm->close();
        EndProgram();
        Start();
    }

    // The folder typed into the directory box, as the operator reads it.
    void TypeFolder(const std::string& shownPath) {
        QWidget* focus = FocusOn(MainForm->cmbDirList);
        ASSERT_NE(focus, nullptr);
        TypeLine(focus, shownPath);
    }
    // Start pressed with the keyboard; the offer of the results answered.
    void RunAnswering(const char* answer) {
        WhenModalShows([answer](QWidget* box) {
            for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
                if (b->text() == QString::fromUtf8(answer)) return b->click();
            ADD_FAILURE() << "no button " << answer;
        });
        QWidget* focus = FocusOn(MainForm->btnStart);
        ASSERT_EQ(focus, MainForm->btnStart);
        QTest::keyClick(focus, Qt::Key_Space);
    }
    static std::vector<std::string> Shown(const std::vector<std::string>& names, const std::string& folder) {
        std::vector<std::string> paths;
        for (const std::string& name : names) paths.push_back(folder + "/" + name);
        return paths;
    }

    const std::string maps = dir.Path() + kMaps;
    const std::string results = maps + "/" + kResults;
    const std::string shownMaps = dir.Path() + "Карты";
};

}  // namespace

TEST_F(Windows1251NamesWindows, NamesShowAsCyrillicLogKeepsTheirBytesAndKeptFoldersStay) {
    Start();
    TMainForm& main = *MainForm;

    // Page 1: the folder typed by its Cyrillic name, its files added.
    TypeFolder(shownMaps);
    EXPECT_EQ(main.dirSrc1->Directory(), maps);
    EXPECT_EQ(main.dirSrc1->currentItem()->text().trimmed().toStdString(), "Карты");
    EXPECT_EQ(Items(main.flbSrc1Files), kShownNames);
    QTest::mouseClick(main.btnSelectAll, Qt::LeftButton);
    QTest::mouseClick(main.btnAdd, Qt::LeftButton);
    EXPECT_EQ(Items(main.lbxSelList), kShownNames);
    EXPECT_EQ(main.SelectedPaths(), Shown(kNames, maps)) << "the entries keep the names' bytes";
    for (int row = 0; row < main.lbxSelList->count(); ++row)
        EXPECT_EQ(Utf8ToCp1251(main.lbxSelList->item(row)->text().toStdString()), kNames[size_t(row)])
            << "a shown name written back in Windows-1251 is the file's name";

    // Page 2: the folder searched and run.
    QTabBar* tabs = main.pgcMain->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(main.SearchPageShowing());
    TypeFolder(shownMaps);
    EXPECT_EQ(main.SearchDirectory(), maps);
    EXPECT_EQ(Items(main.flbSrc2Files), kShownNames);
    EXPECT_NE(main.memInfo->toPlainText().toStdString().find("сохранены в каталоге Результаты"), std::string::npos)
        << "the explanation names the results folder";
    RunAnswering("Да");

    const std::vector<std::string> shownLog = MainWindowRunLog();
    const auto logged = [&](const std::string& line) {
        return std::find(shownLog.begin(), shownLog.end(), line) != shownLog.end();
    };
    EXPECT_TRUE(logged("Поиск файлов в каталоге: " + shownMaps));
    EXPECT_TRUE(logged("(1) Обрабатывается файл: /../Карты/M-34-37-А-б-1.bmp"));
    EXPECT_TRUE(logged("(2) Обрабатывается файл: /../Карты/M-34-37-А-б-2.bmp"));
    EXPECT_TRUE(logged("Всего обработано растров: 2"));
    // "Log.txt": the window's lines written back in Windows-1251, which are
    // the names' own bytes.
    std::string expectedLog = std::string(50, '*') + "\r\n06.05.2024\r\n" + std::string(50, '*') + "\r\n";
    for (const std::string& line : shownLog) expectedLog += Utf8ToCp1251(line) + "\r\n";
    const std::string logFile = dir.Read("Log.txt");
    EXPECT_EQ(logFile, expectedLog);
    EXPECT_NE(logFile.find("(1) " + Utf8ToCp1251("Обрабатывается файл: ") + "/../" + kMaps + "/" + kScan + "\r\n"),
              std::string::npos);
    EXPECT_EQ(logFile.find('?'), std::string::npos);
    const size_t brokenLines = [&] {
        size_t n = 0;
        for (size_t at = logFile.find(kBroken); at != std::string::npos; at = logFile.find(kBroken, at + 1)) ++n;
        return n;
    }();
    EXPECT_GE(brokenLines, 2u) << "processed, and named in the failure summary";
    EXPECT_NE(dir.Read("Files.txt").find(maps + "/" + kScan + Utf8ToCp1251(" скопирован в")), std::string::npos);

    // The preview of the results.
    const std::string result = results + "/" + kScan;
    ASSERT_TRUE(PreviewForm->isVisible());
    const QAbstractItemModel* files = PreviewForm->lbxFiles->model();
    ASSERT_EQ(files->rowCount(), 2);
    EXPECT_EQ(files->data(files->index(0, 0)).toString().toStdString(), kShownNames[0]);
    EXPECT_EQ(files->data(files->index(1, 0)).toString().toStdString(), kShownNames[1]);
    EXPECT_TRUE(PreviewForm->windowTitle().startsWith(
        QString::fromStdString("Просмотр - " + dir.Path() + "Карты/Результаты/" + kShownNames[0])))
        << PreviewForm->windowTitle().toStdString();
    PreviewForm->close();

    // The models ini and the result went into the folders named.
    TOrientation t;
    EXPECT_TRUE(IniOrientation(ModelsIni, result, t));
    EXPECT_EQ(ModelsIni, maps + "/Models.ini");

    // After a restart every kept path leads to the same folder.
    Restart();
    EXPECT_EQ(MainForm->dirSrc1->Directory(), maps);
    EXPECT_TRUE(MainForm->SearchPageShowing());
    EXPECT_EQ(MainForm->SearchDirectory(), maps);
    ASSERT_GE(MainForm->cmbDirList->count(), 1);
    EXPECT_EQ(MainForm->cmbDirList->itemData(0).toByteArray().toStdString(), maps);
    EXPECT_EQ(MainForm->cmbDirList->itemText(0).toStdString(), shownMaps);
    EXPECT_EQ(ModelsIni, maps + "/Models.ini");
    EXPECT_EQ(SaveResultsDir, results);
    RunAnswering("Нет");
    EXPECT_TRUE(IniOrientation(maps + "/Models.ini", result, t));
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(results)) written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{kScan});
    EXPECT_FALSE(fs::exists(shownMaps)) << "no second folder of the same Cyrillic name";
}
