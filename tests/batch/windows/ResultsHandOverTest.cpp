// The hand-over of a run's results: after an automatic orientation run the
// operator is asked, and on Yes the selection list is emptied, the preview
// gets the results and the run window closes.
#include "tests/batch/windows/RunWindowTestSupport.h"

#include "core/MessageTable.h"
#include "platform/qt/QtServices.h"
#include "tests/support/WhenModalShows.h"

#include <QApplication>

namespace {

// What the preview and the main window were asked to do.
struct TViewerCalls {
    std::vector<std::string> Order;
    std::string FileName, Dir;
    std::vector<TWorkEntry> Results;
    std::vector<std::string> Sources, Messages;
    bool ResultListGiven = false, BrowseDirs = true;
    int Zoom = -1;
};

class ResultsHandOver : public RunWindowTest {
protected:
    void SetUp() override {
        RunWindowTest::SetUp();
        CalcFrameCoords = false;
        BatchExtensions() = QuickSteps();
        InstallResultsHandOver(BatchExtensions());
        TResultsViewer& viewer = ResultsViewer();
        viewer.ClearSelectionList = [this] { calls.Order.push_back("clear"); };
        viewer.RestorePreview = [this] { calls.Order.push_back("restore"); };
        viewer.ShowFiles = [this](const std::string& fileName, const std::string& dir,
                                  const std::vector<TWorkEntry>* results, const std::vector<std::string>* sources,
                                  const std::vector<std::string>* messages, bool browseDirs, uint8_t zoom) {
            calls.Order.push_back("show");
            calls.FileName = fileName;
            calls.Dir = dir;
            calls.ResultListGiven = results && sources && messages;
            if (calls.ResultListGiven) {
                calls.Results = *results;
                calls.Sources = *sources;
                calls.Messages = *messages;
            }
            calls.BrowseDirs = browseDirs;
            calls.Zoom = zoom;
        };
        // The first file fails at step 0: its name holds no nomenclature.
        source.Selected = MakeScans({"scan_017.tif", "M-34-37.tif"});
    }

    TViewerCalls calls;
};

}  // namespace

TEST_F(ResultsHandOver, OfferedAfterAnAutomaticRunOnly) {
    struct Row {
        const char* Name;
        bool Orient, Automatic;
        int Answer;
        bool Asked, Shown;
    };
    const Row rows[] = {
        {"automatic, Yes", true, true, mrYes, true, true},
        {"automatic, No", true, true, mrNo, true, false},
        {"manual", true, false, mrYes, false, false},
        {"no orientation", false, true, mrYes, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        OrientRasters = row.Orient;
        TessamorinMode = row.Automatic;
        answer = row.Answer;
        questions.clear();
        calls = {};
        Start();
        ASSERT_EQ(questions.size(), row.Asked ? 1u : 0u);
        if (row.Asked) {
            EXPECT_EQ(questions[0].Text, "Обработка закончена. Рекомендуется выполнить проверку точности "
                                         "ориентирования. Открыть окно для визуальной оценки?");
            EXPECT_EQ(questions[0].Caption, "Просмотр результатов");
            EXPECT_EQ(questions[0].Type, TMsgDlgType::Custom);
            EXPECT_EQ(questions[0].Buttons, unsigned(mbYes | mbNo));
        }
        QWidget* host = row.Orient && !row.Automatic ? static_cast<QWidget*>(HandsForm) : AutoForm;
        if (!row.Shown) {
            EXPECT_TRUE(calls.Order.empty()) << "the selection list keeps its files";
            EXPECT_TRUE(host->isVisible()) << "the run window stays open with the finished log";
            EXPECT_EQ(PercentText(), "Работа окончена");
            continue;
        }
        EXPECT_EQ(calls.Order, (std::vector<std::string>{"clear", "restore", "show"}));
        ASSERT_TRUE(calls.ResultListGiven);
        // The preview opens on the first result: the failed file's source.
        EXPECT_EQ(calls.FileName, source.Selected[0]);
        EXPECT_EQ(calls.Dir, "");
        EXPECT_FALSE(calls.BrowseDirs);
        EXPECT_EQ(calls.Zoom, 4);
        ASSERT_EQ(calls.Results.size(), 2u);
        EXPECT_EQ(calls.Results[0].Path, source.Selected[0]);
        EXPECT_EQ(calls.Results[0].Flags, rfError);
        EXPECT_EQ(calls.Results[1].Path, source.Selected[1]);
        EXPECT_EQ(calls.Results[1].Flags, 0);
        EXPECT_EQ(calls.Sources, source.Selected);
        ASSERT_EQ(calls.Messages.size(), 2u);
        EXPECT_EQ(calls.Messages[0], "Невозможно распознать номенклатуру");
        EXPECT_EQ(calls.Messages[1], "Номенклатура распознана: M-34-37\r\nшаг 3\r\nшаг 4\r\nшаг 5\r\nшаг 9\r\nшаг 11");
        EXPECT_FALSE(AutoForm->isVisible()) << "the run window closes, the preview stays";
    }
}

// Stop pressed while the last file is in step 11: no check of the flag comes
// after it, so the run is complete. The results are offered and the log
// does not call the run stopped.
TEST_F(ResultsHandOver, StopDuringTheLastFilesStepElevenStillOffersTheResults) {
    BatchExtensions() = QuickSteps([this](int step, TBatchRun& run) {
        if (step == stepOrientData && run.IsLastFile()) QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
    });
    InstallResultsHandOver(BatchExtensions());
    Start();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(WindowLogged("Выполнение прервано"));
    EXPECT_TRUE(WindowLogged("Всего обработано растров: 2"));
    EXPECT_EQ(ButtonText(), "Закрыть");
    EXPECT_TRUE(StopRequested());
}

// Another window activated during the run does not take the question: the
// box belongs to the run window, which stays on top, so it never shows
// behind it.
TEST_F(ResultsHandOver, QuestionBelongsToTheRunWindow) {
    QWidget other;
    BatchExtensions() = QuickSteps([&](int step, TBatchRun&) {
        if (step != stepLoad) return;
        other.show();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
    });
    InstallResultsHandOver(BatchExtensions());
    SetMessageBoxHook(QtMessageBox);
    QWidget* owner = nullptr;
    WhenModalShows([&](QWidget* box) {
        owner = box->parentWidget();
        box->close();
    });
    Start();
    EXPECT_EQ(owner, AutoForm);
    EXPECT_TRUE(calls.Order.empty()) << "closing the box answers No";
}
