// The run window's frame: docking into its host, the log, progress, the
// Stop/Close button, and the log files, with quick image steps that only
// log what they do.
#include "tests/batch/windows/RunWindowTestSupport.h"

#include "core/MessageTable.h"
#include "platform/Cp1251.h"
#include "tests/support/LockHolder.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <sys/fsuid.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WorkFrame : public RunWindowTest {
protected:
    void SetUp() override {
        RunWindowTest::SetUp();
        CalcFrameCoords = false;
        source.Selected = MakeScans({"M-34-37.tif", "M-34-38.tif", "M-34-39.tif"});
    }
};

}  // namespace

TEST_F(WorkFrame, DocksIntoTheHostOfTheMode) {
    BatchExtensions() = QuickSteps();
    EXPECT_FALSE(frame->isVisible()) << "not shown before the first run";
    EXPECT_EQ(frame->HostForm(), nullptr);
    EXPECT_TRUE(AutoForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    struct Row {
        bool Orient, Automatic;
        QWidget* Host;
        QWidget* Other;
    };
    const Row rows[] = {{true, false, HandsForm, AutoForm},
                        {true, true, AutoForm, HandsForm},
                        {true, false, HandsForm, AutoForm},
                        {false, false, AutoForm, HandsForm}};
    for (const Row& row : rows) {
        OrientRasters = row.Orient;
        TessamorinMode = row.Automatic;
        Start();
        SCOPED_TRACE(row.Host->objectName().toStdString());
        EXPECT_EQ(frame->HostForm(), row.Host);
        EXPECT_EQ(frame->parentWidget(), row.Host == HandsForm ? HandsForm->pnlFrame : AutoForm->pnlFrame);
        EXPECT_TRUE(row.Host->isVisible());
        EXPECT_FALSE(row.Other->isVisible()) << "the last run's window was closed";
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(WindowLog().empty());
    }
}

// The log in the window is the run's log, line by line, and it follows its
// last line.
TEST_F(WorkFrame, LogShowsEveryLineOfTheRunAndFollowsTheLast) {
    BatchExtensions() = QuickSteps();
    RunAlone(source.Selected, BatchExtensions());
    Start();
    EXPECT_EQ(WindowLog(), log);

    // Lines logged while the run pumps the window's events show within the
    // flush interval, the last one in view.
    const size_t before = WindowLog().size();
    for (int i = 0; i < 300; ++i) frame->LogMessage("строка " + std::to_string(i));
    QElapsedTimer clock;
    clock.start();
    while (WindowLog().size() < before + 300 && clock.elapsed() < 5000) PumpMessages();
    EXPECT_EQ(WindowLog().back(), "строка 299");
    const QScrollBar* bar = frame->edtLog->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Empty lines are lines of their own, the first one too.
    delete frame.data();
    frame = new TWorkFrame(source);
    for (const char* line : {"", "a", "", ""}) frame->LogMessage(line);
    frame->UpdateDisplay();
    EXPECT_EQ(WindowLog(), (std::vector<std::string>{"", "a", "", ""}));
}

TEST_F(WorkFrame, ProgressReachesHundredPercentThenTheWorkIsOver) {
    BatchExtensions() = QuickSteps();
    // The hand-over comes after the run's last progress report; while its
    // question is up, the window shows the state of the run.
    std::string labelAtTheEnd;
    BatchExtensions().HandOver = [&](TBatchRun&) {
        QTest::qWait(3 * TWorkFrame::kDisplayMs);
        labelAtTheEnd = PercentText();
    };
    Start();
    EXPECT_EQ(labelAtTheEnd, "Выполнено: 100%");
    EXPECT_EQ(frame->pbrWork->value(), 100);
    EXPECT_EQ(PercentText(), "Работа окончена");

    // Not stopped: the button now closes the window.
    EXPECT_EQ(ButtonText(), "Закрыть");
    EXPECT_TRUE(StopRequested());
    EXPECT_TRUE(AutoForm->isVisible());
    QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
    EXPECT_FALSE(AutoForm->isVisible());
    EXPECT_TRUE(StopRequested());
}

TEST_F(WorkFrame, ProgressLabelFollowsTheBar) {
    const std::pair<int32_t, const char*> rows[] = {
        {0, "Выполнено: 0%"}, {34, "Выполнено: 34%"}, {67, "Выполнено: 67%"}, {101, "Выполнено: 100%"}, {-3, "Выполнено: 0%"}};
    for (const auto& [position, text] : rows) {
        frame->ShowProgress(position);
        frame->UpdateDisplay();
        EXPECT_EQ(PercentText(), text) << position;
        EXPECT_EQ(frame->pbrWork->value(), std::clamp(position, 0, 100));
    }
}

// A click on Stop while a step works is seen before the next step: the run
// ends there, and the button turns into Close.
TEST_F(WorkFrame, StopEndsTheRunBeforeTheNextStep) {
    std::vector<int> ran;
    BatchExtensions() = QuickSteps([&](int step, TBatchRun& run) {
        ran.push_back(step);
        if (run.CurrentIndex == 1 && step == stepHistogram)
            QTimer::singleShot(0, frame, [this] { QTest::mouseClick(frame->btnStopClose, Qt::LeftButton); });
    });
    Start();
    EXPECT_EQ(ran, (std::vector<int>{3, 4, 5, 9, 11, 3, 4}));
    const std::vector<std::string> lines = WindowLog();
    const std::vector<std::string> ending = {"шаг 4", "", kRule, "Выполнение прервано", "Всего обработано растров: 1"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), ending.begin(), ending.end()), lines.end());
    EXPECT_EQ(ButtonText(), "Закрыть");
    EXPECT_EQ(PercentText(), "Работа окончена");
    EXPECT_TRUE(AutoForm->isVisible());
    QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
    EXPECT_FALSE(AutoForm->isVisible());

    // The next run starts with the flag clear and the button stopping again.
    ran.clear();
    BatchExtensions() = QuickSteps([&](int step, TBatchRun&) {
        ran.push_back(step);
        if (ran.size() == 1) {
            EXPECT_EQ(ButtonText(), "Прервать");
        }
    });
    Start();
    EXPECT_EQ(ran.size(), 15u);
    EXPECT_FALSE(WindowLogged("Выполнение прервано"));
}

// "Log.txt" holds the window's log after a header, appended or replacing the
// old one as the settings say; "Files.txt" is the run's file operations;
// with SaveLog off neither is touched.
TEST_F(WorkFrame, LogFilesAsTheSettingsSay) {
    BatchExtensions() = QuickSteps();
    struct Row {
        const char* Name;
        bool Save, Append, OldFiles, OldLogKept;
    };
    const Row rows[] = {
        {"append, no old files", true, true, false, false},
        {"append to the old log", true, true, true, true},
        {"replace the old log", true, false, true, false},
        {"no log files", false, true, true, true},
    };
    const std::string oldLog = "старый лог\r\n", oldFiles = "old\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        fs::remove(dir.File("Log.txt"));
        fs::remove(dir.File("Files.txt"));
        if (row.OldFiles) {
            dir.Write("Log.txt", oldLog);
            dir.Write("Files.txt", oldFiles);
        }
        SaveLog = row.Save;
        AppendLog = row.Append;
        Start();
        if (!row.Save) {
            EXPECT_EQ(dir.Read("Log.txt"), oldLog);
            EXPECT_EQ(dir.Read("Files.txt"), oldFiles);
            continue;
        }
        std::string expected = row.OldLogKept ? oldLog + "\r\n\r\n" : std::string();
        expected += std::string(50, '*') + "\r\n06.05.2024\r\n" + std::string(50, '*') + "\r\n";
        for (const std::string& line : WindowLog()) expected += Utf8ToCp1251(line) + "\r\n";
        EXPECT_EQ(dir.Read("Log.txt"), expected);
        std::string ops;
        for (const std::string& scan : source.Selected) ops += Utf8ToCp1251(scan + " скопирован") + "\r\n";
        EXPECT_EQ(dir.Read("Files.txt"), ops);
    }
}

namespace {

// While it lives, files are checked as for an ordinary user, also when the
// tests run as root (whom a read-only directory does not stop).
class TAsOrdinaryUser {
public:
    TAsOrdinaryUser() : root_(geteuid() == 0) {
        if (root_) setfsuid(65534);
    }
    ~TAsOrdinaryUser() {
        if (root_) setfsuid(0);
    }
    TAsOrdinaryUser(const TAsOrdinaryUser&) = delete;
    TAsOrdinaryUser& operator=(const TAsOrdinaryUser&) = delete;

private:
    bool root_;
};

}  // namespace

// A program directory that cannot be written: the window says so in the
// log, the old files stay as they were, and the run's results are not
// touched.
TEST_F(WorkFrame, LogFilesThatCannotBeWrittenAreReportedAndTheOldOnesKept) {
    BatchExtensions() = QuickSteps();
    dir.Write("Log.txt", "старый лог\r\n");
    dir.Write("Files.txt", "old\r\n");
    const fs::path program = fs::path(dir.Path()).parent_path();
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    {
        const TAsOrdinaryUser user;
        Start();
    }
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
    const std::vector<std::string> lines = WindowLog();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Невозможно записать лог-файл на диск");
    EXPECT_TRUE(WindowLogged("Всего обработано растров: 3"));
    EXPECT_EQ(dir.Read("Log.txt"), "старый лог\r\n");
    EXPECT_EQ(dir.Read("Files.txt"), "old\r\n");
    EXPECT_EQ(ButtonText(), "Закрыть");
    EXPECT_EQ(PercentText(), "Работа окончена");
}

// Another instance holds the lock of "Log.txt" while the run's log waits
// for it. A Stop clicked during that wait ends it at once: the window says
// the log could not be written, and the old log stays. The stop that ended
// a run does not: its log waits for the other instance and is written once
// that lets go.
TEST_F(WorkFrame, AStopDuringTheLogsWaitForAnotherInstanceEndsIt) {
    const struct {
        const char* what;
        bool stopRun;  // the run is stopped in its second file; else Stop comes during the log's wait
    } rows[] = {{"Stop during the wait", false}, {"a stopped run", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        dir.Write("Log.txt", "старый лог\r\n");
        fs::remove(dir.File("Files.txt"));
        auto another = std::make_unique<TLockHolder>(dir.File("Log.txt"));
        ASSERT_TRUE(another->Held());
        BatchExtensions() = QuickSteps([&](int step, TBatchRun& run) {
            if (row.stopRun && run.CurrentIndex == 1 && step == stepHistogram) frame->btnStopCloseClick();
        });
        // "Files.txt" is written just before the log waits for its lock.
        bool waiting = false;
        QElapsedTimer sinceWaiting;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (waiting || !fs::exists(dir.File("Files.txt"))) return;
            waiting = true;
            QTimer::singleShot(100, frame, [&] {
                sinceWaiting.start();
                if (row.stopRun)
                    another.reset();  // the other instance lets go
                else
                    QTest::mouseClick(frame->btnStopClose, Qt::LeftButton);
            });
        });
        watch.start(5);
        Start();
        watch.stop();

        ASSERT_TRUE(sinceWaiting.isValid());
        EXPECT_LT(sinceWaiting.elapsed(), 1000);
        if (row.stopRun) {
            EXPECT_NE(Cp1251ToUtf8(dir.Read("Log.txt")).find("Выполнение прервано"), std::string::npos);
        } else {
            EXPECT_EQ(WindowLog().back(), "Невозможно записать лог-файл на диск");
            EXPECT_EQ(dir.Read("Log.txt"), "старый лог\r\n");
        }
        EXPECT_EQ(ButtonText(), "Закрыть");
    }
}

// A run that finds nothing says so in a line the automatic run's window
// shows whole, without scrolling sideways.
TEST_F(WorkFrame, NothingToDoIsSaidInALineThatFitsTheWindow) {
    BatchExtensions() = QuickSteps();
    OrientRasters = true;
    TessamorinMode = true;
    source.Selected.clear();
    Start();
    frame->UpdateDisplay();
    std::string line;  // "(hh:mm:ss) Не найдено ни одного файла для обработки."
    for (const std::string& l : WindowLog())
        if (l.find(MessageText(65247)) != std::string::npos) line = l;
    ASSERT_FALSE(line.empty());
    const QFontMetrics metrics(frame->edtLog->font());
    const int margins = 2 * int(frame->edtLog->document()->documentMargin());
    EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line)) + margins, frame->edtLog->viewport()->width());
    EXPECT_EQ(frame->edtLog->horizontalScrollBar()->value(), 0);
}
