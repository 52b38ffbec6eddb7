// Start in the main window: the run takes the images of the selection list,
// or searches the folder of page 2 with the chosen filter.
#include "batch/windows/WorkFrame.h"
#include "core/FileUtils.h"
#include "tests/ui/UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <algorithm>

namespace {

class RunFromMainWindow : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        OrientRasters = false;  // the sheet coordinates only: no image is read
    }
    void TearDown() override {
        ClearStopRequest();
        UiTest::TearDown();
    }

    // The run's log as the run window shows it.
    std::vector<std::string> RunLog() const {
        std::vector<std::string> lines;
        for (QTextBlock b = MainForm->WorkFrame()->edtLog->document()->begin(); b.isValid(); b = b.next())
            lines.push_back(b.text().toStdString());
        return lines;
    }
    // The files the run went through, from its numbered lines.
    std::vector<std::string> RunFiles() const {
        std::vector<std::string> files;
        const std::string marker = ") Обрабатывается файл: ";
        for (const std::string& line : RunLog())
            if (const size_t at = line.find(marker); at != std::string::npos) files.push_back(line.substr(at + marker.size()));
        return files;
    }
    void Press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

}  // namespace

TEST_F(RunFromMainWindow, SelectionListContributesItsImagesOnly) {
    const std::string scans = Folder("scans", {"A.TIF", "b.Jpeg", "c.dmf", "d.png"});
    TMainForm& main = Main();
    for (const char* name : {"A.TIF", "b.Jpeg", "c.dmf", "d.png"}) main.AddFileToList(scans + "/" + name);
    Press(main.btnStart);
    EXPECT_EQ(RunFiles(), (std::vector<std::string>{ShortenFileName(scans + "/A.TIF"), ShortenFileName(scans + "/b.Jpeg")}));
    EXPECT_EQ(RunLog().front(), "Обрабатываются файлы из списка");
    EXPECT_EQ(main.lbxSelList->count(), 4) << "the list keeps its files";
    EXPECT_TRUE(main.btnStart->isEnabled());
}

// Page 2: the folder is searched with the chosen filter's mask; the first
// item ("Все файлы") searches with the second's (images and maps), so a
// DMF file is run too.
TEST_F(RunFromMainWindow, FolderSearchUsesTheFilterAndTheSubfolderSwitch) {
    const std::string scans = Folder("scans", {"M-34-37.tif", "map.dmf", "notes.txt", "M-34-38.bmp"});
    Folder("scans/sub", {"M-34-39.tif"});
    const auto found = [&](std::initializer_list<const char*> names) {
        std::vector<std::string> files;
        for (const char* name : names) files.push_back(ShortenFileName(scans + "/" + name));
        return files;
    };
    struct Row {
        int Filter;
        bool SubDirs;
        std::vector<std::string> Files;
    };
    const Row rows[] = {
        {0, false, found({"M-34-37.tif", "M-34-38.bmp", "map.dmf"})},
        {1, false, found({"M-34-37.tif", "M-34-38.bmp", "map.dmf"})},
        {2, false, found({"M-34-37.tif"})},
        {2, true, found({"M-34-37.tif", "sub/M-34-39.tif"})},
    };
    TMainForm& main = Main();
    main.LoadFileNames({scans});
    ASSERT_TRUE(main.SearchPageShowing());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.Filter) + (row.SubDirs ? " with subfolders" : ""));
        main.cmbFilter2->setCurrentIndex(row.Filter);
        main.chbIncludeSubDir->setChecked(row.SubDirs);
        Press(main.btnStart);
        std::vector<std::string> files = RunFiles();
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, row.Files);
        EXPECT_EQ(RunLog().front(), "Поиск файлов в каталоге: " + scans);
    }
}
