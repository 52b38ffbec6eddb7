// A run over a directory search: the files run in name order, and the
// search itself runs with the run window shown, so that Stop ends it.
#include "tests/batch/windows/RunWindowTestSupport.h"

#include <QTimer>

namespace fs = std::filesystem;

namespace {

class RunSearch : public RunWindowTest {
protected:
    void SetUp() override {
        RunWindowTest::SetUp();
        CalcFrameCoords = false;
        source.SearchPage = true;
        source.SearchDir = scans;
        source.FilterIndex = 1;
        source.Masks = {"*.*", "*.tif;*.bmp"};
        source.SubDirs = true;
    }

    // Steps that note which file they ran for.
    TBatchExtensions NotingSteps() {
        return QuickSteps([this](int step, TBatchRun& run) {
            if (step == stepLoad) ran.push_back(run.CurrentPath.substr(scans.size()));
        });
    }

    std::vector<std::string> ran;
};

}  // namespace

TEST_F(RunSearch, FilesRunInNameOrderDepthFirst) {
    for (const char* name : {"M-34-39.tif", "sub/M-34-40.bmp", "M-34-37.tif", "sub/M-34-38.tif", "M-34-41.bmp"}) {
        fs::create_directories(fs::path(scans + name).parent_path());
        dir.Write("Maps/Scans/" + std::string(name), "scan");
    }
    BatchExtensions() = NotingSteps();
    Start();
    EXPECT_EQ(ran, (std::vector<std::string>{"M-34-37.tif", "M-34-39.tif", "M-34-41.bmp", "sub/M-34-38.tif",
                                             "sub/M-34-40.bmp"}));
}

// The operator presses Stop while the search still walks the tree: the
// search ends there and the run stops before its first file.
TEST_F(RunSearch, StopDuringTheSearchEndsIt) {
    for (int i = 0; i < 60; ++i) {
        const std::string sub = "d" + std::to_string(100 + i);
        fs::create_directories(scans + sub);
        dir.Write("Maps/Scans/" + sub + "/M-34-37.tif", "scan");
    }
    BatchExtensions() = NotingSteps();
    int pumps = 0;
    bool windowShown = false;
    SetPumpHook([&] {
        if (++pumps == 20) {
            windowShown = AutoForm->isVisible() && frame->btnStopClose->isVisible();
            QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    });
    Start();
    EXPECT_TRUE(windowShown) << "the run window shows while the search runs";
    EXPECT_TRUE(ran.empty());
    // The search had found some of the files when the stop came.
    const std::string found = "Найдено файлов для обработки: ";
    const std::vector<std::string> lines = WindowLog();
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(found); });
    ASSERT_NE(line, lines.end());
    const int count = std::stoi(line->substr(found.size()));
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 60);
    EXPECT_TRUE(WindowLogged("Выполнение прервано"));
    EXPECT_EQ(ButtonText(), "Закрыть");
}

// A Stop before the search found a file: the log says the run was stopped,
// not that there was nothing to process.
TEST_F(RunSearch, StopBeforeAnyFileIsFoundSaysTheRunWasStopped) {
    for (int i = 0; i < 20; ++i) fs::create_directories(scans + "d" + std::to_string(100 + i));
    dir.Write("Maps/Scans/d119/M-34-37.tif", "scan");
    BatchExtensions() = NotingSteps();
    int pumps = 0;
    SetPumpHook([&] {
        if (++pumps == 3) QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
        QCoreApplication::processEvents();
    });
    Start();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(WindowLogged("Выполнение прервано"));
    EXPECT_FALSE(WindowLogged("Не найдено ни одного файла для обработки."));
    EXPECT_EQ(ButtonText(), "Закрыть");
}
