// The program ends on SIGTERM, SIGHUP and SIGINT (a logout, a `kill`, a
// closed terminal, Ctrl+C) as it ends when the operator closes its windows.
// The whole program runs as a child process of its own, from a copy in a
// scratch folder (its program directory) with a temporary folder of its own:
// its preview holds the work copy of a stripped LZW TIFF when the signal
// comes, or a message box waits for an answer. It ends within seconds, has
// saved its settings (the preview's panels as they were), and leaves no work
// copy; when the settings cannot be saved, it still ends within 5 s and says
// why on standard error. Inside this test program, the same closing (what
// the signal runs on the window thread) meets open dialogs and a run.
#include "batch/BatchMessages.h"
#include "core/MessageTable.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"
#include "tests/ui/ProgramStartSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/AdvParamsForm.h"
#include "ui/ParamsForm.h"
#include "ui/PreviewForm.h"
#include "ui/ProgramStart.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The program's executable, built beside the test programs.
std::string BuiltProgram() {
    SetProgramDirectory("");
    return ProgramDirectory() + "Tessamorin";
}

std::vector<std::string> WorkCopiesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Rstr", 0) == 0) names.push_back(name);
    }
    return names;
}

// The size of a work copy; 0 also when it went meanwhile.
uintmax_t SizeOf(const std::string& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// A value of the settings file, as an integer; -1 when it holds none.
int32_t SavedInteger(const std::string& file, const char* section, const char* key) {
    return TIniFile(file).ReadInteger(section, key, -1);
}

// A scan stored as an LZW TIFF in strips: the preview and the run read it
// into a BMP work copy when they open it.
void WriteStripScan(const std::string& path, double dpi = 300) {
    TScanSpec spec;
    spec.Dpi = dpi;
    TScanFileOptions file;
    file.Dpi = spec.Dpi;
    file.TiffLayout = TTiffLayout::Strips;
    file.TiffCompression = TTiffCompression::Lzw;
    WriteScanFile(TSyntheticScan(ScanOptions(spec)).Render(), path, file);
}

template <class Done>
bool WaitFor(const Done& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp);
        fs::create_directories(home);
        std::error_code ec;
        fs::create_hard_link(BuiltProgram(), program, ec);
        if (ec) fs::copy_file(BuiltProgram(), program, ec);
        ASSERT_FALSE(ec) << "the program is built beside the tests: " << BuiltProgram();
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        SetProgramDirectory("");
    }

    // Starts the program with these arguments, in the scratch folder's
    // temporary folder and home, offscreen.
    void Start(const std::vector<std::string>& args) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("TMPDIR=", 0) && entry.rfind("HOME=", 0) && entry.rfind("QT_QPA_PLATFORM=", 0))
                env.push_back(entry);
        }
        env.push_back("TMPDIR=" + temp);
        env.push_back("HOME=" + home);
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp, envp;
        for (std::string& a : argv) argp.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argp.push_back(nullptr);
        envp.push_back(nullptr);
        // What it says on standard error goes into a file.
        posix_spawn_file_actions_t actions;
        ASSERT_EQ(::posix_spawn_file_actions_init(&actions), 0);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                           0644);
        const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argp.data(), envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
    }

    // What the program wrote on standard error.
    std::string StandardError() const { return dir.Read("stderr.txt"); }

    // The preview opened with "-v" has made the scan's work copy, complete
    // once its size stays the same for half a second.
    void WaitForPreviewWorkCopy() {
        ASSERT_TRUE(WaitFor([&] { return !WorkCopiesIn(temp).empty(); }, 60s)) << "the preview opens the scan";
        uintmax_t size = 0;
        int same = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> copies = WorkCopiesIn(temp);
                const uintmax_t now = copies.empty() ? 0 : SizeOf(temp + "/" + copies[0]);
                same = now > 0 && now == size ? same + 1 : 0;
                size = now;
                return same >= 25;
            },
            60s))
            << "the preview opened the scan";
    }

    // The program's exit status once it ended, within the limit; -1 when it
    // is still running (it is then killed), -2 when a signal ended it.
    int Ended(std::chrono::milliseconds limit) {
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
        if (!ended) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    TempDir dir;
    const std::string program = dir.File("Tessamorin");
    const std::string temp = dir.File("tmp");
    const std::string home = dir.File("home");
    const std::string scan = dir.File("M-34-37-А-а-1.tif");
    const std::string settings = dir.File("Tessamorin.ini");
    const std::string standardError = dir.File("stderr.txt");
    pid_t pid = -1;
};

class EndOnSignal : public ProgramProcess, public ::testing::WithParamInterface<int> {};

}  // namespace

// The preview has opened the scan when the signal comes. Its panels are
// saved as it had them: the settings ask for panels wider and higher than
// its window (700 x 518 pixels, on a screen that holds them), which gives
// them the room it has.
TEST_P(EndOnSignal, PreviewSavesItsPanelsThenTheProgramEndsLeavingNoWorkCopy) {
    WriteStripScan(scan);
    dir.Write("Tessamorin.ini",
              "[Interface]\r\nPreviewFileCntrPnlWidth=600\r\nPreviewInfoPnlWidth=600\r\nPreviewInfoPnlVisible=1\r\n"
              "PreviewDirsPnlHeight=550\r\n");
    Start({"-v", scan});
    WaitForPreviewWorkCopy();

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    EXPECT_EQ(Ended(10s), 0) << "ended as by closing its windows";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 10s);
    EXPECT_EQ(WorkCopiesIn(temp), std::vector<std::string>{});
    const int32_t files = SavedInteger(settings, "Interface", "PreviewFileCntrPnlWidth");
    const int32_t info = SavedInteger(settings, "Interface", "PreviewInfoPnlWidth");
    EXPECT_GE(files, 50);
    EXPECT_GE(info, 50);
    EXPECT_LT(files + info, 700) << "the widths the panels had, not those asked for";
    const int32_t dirs = SavedInteger(settings, "Interface", "PreviewDirsPnlHeight");
    EXPECT_GE(dirs, 50);
    EXPECT_LT(dirs, 518) << "the height the directory panel had, not that asked for";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOnSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });

namespace {

// What keeps the settings from being saved.
enum class TSettingsBlocker { ReadOnly, Directory, LockHeldElsewhere };

struct TUnsavedRow {
    const char* Name;
    TSettingsBlocker Blocker;
    int Signal;
};

class SettingsNotSavedOnSignal : public ProgramProcess, public ::testing::WithParamInterface<TUnsavedRow> {};

}  // namespace

// The settings cannot be saved when the signal comes: the file is
// read-only, a directory stands in its place, or another instance holds its
// lock and never lets go. Nobody is there to answer a box: the program ends
// within 5 s all the same (the wait for the lock cut to fit), says why on
// standard error and in its exit status, leaves the file as it was and, as
// always, no work copy.
TEST_P(SettingsNotSavedOnSignal, TheProgramEndsWithinFiveSecondsSayingWhy) {
    const TUnsavedRow& row = GetParam();
    WriteStripScan(scan, 100);
    const std::string bytes = "[Interface]\r\nPreviewDirsPnlHeight=120\r\n";
    std::unique_ptr<TLockHolder> another;
    if (row.Blocker == TSettingsBlocker::Directory) {
        fs::create_directory(settings);
    } else {
        dir.Write("Tessamorin.ini", bytes);
        if (row.Blocker == TSettingsBlocker::ReadOnly)
            fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        else
            another = std::make_unique<TLockHolder>(settings);
    }
    if (another) {
        ASSERT_TRUE(another->Held());
    }
    Start({"-v", scan});
    WaitForPreviewWorkCopy();

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, row.Signal), 0);
    EXPECT_EQ(Ended(10s), kExitSettingsNotSaved) << "the exit status says the settings were not saved";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
    EXPECT_NE(StandardError().find("Невозможно записать файл настроек: " + settings), std::string::npos)
        << StandardError();
    EXPECT_EQ(WorkCopiesIn(temp), std::vector<std::string>{});
    if (row.Blocker == TSettingsBlocker::Directory) {
        EXPECT_TRUE(fs::is_directory(settings));
    } else {
        EXPECT_EQ(dir.Read("Tessamorin.ini"), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Blockers, SettingsNotSavedOnSignal,
                         ::testing::Values(TUnsavedRow{"ReadOnlyTERM", TSettingsBlocker::ReadOnly, SIGTERM},
                                           TUnsavedRow{"ReadOnlyINT", TSettingsBlocker::ReadOnly, SIGINT},
                                           TUnsavedRow{"DirectoryHUP", TSettingsBlocker::Directory, SIGHUP},
                                           TUnsavedRow{"LockHeldTERM", TSettingsBlocker::LockHeldElsewhere, SIGTERM}),
                         [](const ::testing::TestParamInfo<TUnsavedRow>& info) { return std::string(info.param.Name); });

// A message box waits for an answer (a command line naming a missing file)
// when the signal comes: it goes as Esc would answer it, and the program
// ends.
TEST_F(ProgramProcess, MessageBoxOpenIsDismissedAndTheProgramEnds) {
    // The start removes this leftover once the program listens to signals,
    // just before its window shows the box.
    WriteFileAtomically(temp + "/Rstr9991.bmp", "left over");
    Start({dir.File("missing.tif")});
    ASSERT_TRUE(WaitFor([&] { return WorkCopiesIn(temp).empty(); }, 60s)) << "the program started";
    std::this_thread::sleep_for(500ms);

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(Ended(10s), 0) << "ended as by closing its window";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 10s);
    EXPECT_TRUE(fs::is_regular_file(settings)) << "the settings were saved";
}

namespace {

// Drags a splitter's handle by Dx pixels with the mouse, as the operator
// resizes a panel.
void DragHandle(QSplitter* splitter, int index, int dx) {
    QSplitterHandle* handle = splitter->handle(index);
    const QPoint from = handle->rect().center();
    const QPoint to = from + QPoint(dx, 0);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(handle->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
}

// The closing a signal runs on the window thread, inside this test program.
class EndOnSignalInProgram : public UiTest {
protected:
    void TearDown() override {
        UndoProgramStart();
        UiTest::TearDown();
    }
    std::string Settings() const { return dir.File(kSettingsFileName); }

    // Once closed, the main window's close is never run again: its settings
    // are saved once. The main loop, when it runs after the close (a close
    // accepted before the loop began), ends.
    void ExpectClosedOnce() {
        ASSERT_TRUE(fs::exists(Settings())) << "the settings were saved";
        fs::remove(Settings());
        WaitUntil([] { return false; }, 300);
        EXPECT_FALSE(fs::exists(Settings())) << "the settings are saved once";
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        EXPECT_EQ(QApplication::exec(), 0) << "the main loop ended";
    }
};

}  // namespace

// After a "-v" start the operator hid the preview's info column and widened
// its right-hand panel: the preview closes first and saves them, and its
// close closes the main window.
TEST_F(EndOnSignalInProgram, AfterDashVThePreviewSavesItsPanelsAsTheOperatorLeftThem) {
    const std::string scan = dir.File("M-34-37-А-а-1.tif");
    WriteSheetScan(scan);
    StartProgram({"-v", scan});
    ASSERT_TRUE(WaitUntil([] { return PreviewForm->isVisible() && !PreviewForm->Opening(); }));
    ASSERT_TRUE(PreviewForm->btnInfo->isChecked());
    QTest::mouseClick(PreviewForm->btnInfo, Qt::LeftButton);
    const int before = PreviewForm->pnlFileCtrl->width();
    DragHandle(PreviewForm->sptRight, 1, -40);
    const int widened = PreviewForm->pnlFileCtrl->width();
    ASSERT_GT(widened, before);

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    CloseProgramOnSignal();
    ASSERT_TRUE(WaitUntil([] { return MainForm->Closed(); }));
    EXPECT_LT(sinceSignal.elapsed(), 5000);
    EXPECT_FALSE(PreviewForm->isVisible());
    EXPECT_EQ(SavedInteger(Settings(), "Interface", "PreviewInfoPnlVisible"), 0);
    EXPECT_EQ(SavedInteger(Settings(), "Interface", "PreviewFileCntrPnlWidth"), widened);
    ExpectClosedOnce();
}

// The settings dialog and, over it, the advanced one: each goes as Esc would
// close it (nothing edited in them is stored), one after the other, and the
// main window closes.
TEST_F(EndOnSignalInProgram, OpenDialogsGoAsByEscThenTheMainWindowCloses) {
    StartProgram({});
    ASSERT_TRUE(MainForm->isVisible());
    bool advancedShown = false;
    QElapsedTimer sinceSignal;
    WhenModalShows([&](QWidget*) {
        ParamsForm->chbOrient->setChecked(false);
        WhenModalShows([&](QWidget* shown) {
            advancedShown = shown == AdvParamsForm;
            sinceSignal.start();
            CloseProgramOnSignal();
        });
        QTest::mouseClick(ParamsForm->btnAdvanced, Qt::LeftButton);
    });
    // Dialogs the closing leaves open are rejected here, late.
    bool leftOpen = false;
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            dialog->reject();
        }
    });
    rescue.start(5000);
    QTest::mouseClick(MainForm->btnSetup, Qt::LeftButton);
    ASSERT_TRUE(advancedShown);
    EXPECT_FALSE(leftOpen) << "the closing dismissed the dialogs";
    ASSERT_TRUE(WaitUntil([] { return MainForm->Closed(); }));
    EXPECT_LT(sinceSignal.elapsed(), 5000);
    EXPECT_FALSE(AdvParamsForm->isVisible());
    EXPECT_FALSE(ParamsForm->isVisible());
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(OrientRasters) << "the dialog was cancelled";
    EXPECT_EQ(TIniFile(Settings()).ReadString("Params", "OrientRasters", ""), "1");
    ExpectClosedOnce();
}

// A run that reads its scan: the run stops at its next stop point, its work
// copy goes, the scan stays as it was, and the main window closes within
// seconds.
TEST_F(EndOnSignalInProgram, ARunStopsAtItsNextStopPointAndTheProgramEnds) {
    UseProgramDirWithTemplates(dir.Path());
    PinRunClock();
    const std::string scan = dir.File("M-34-37-А-а-1.tif");
    const std::string out = dir.File("Out");
    WriteStripScan(scan);
    const std::string scanBytes = dir.Read("M-34-37-А-а-1.tif");
    dir.Write(kSettingsFileName,
              Utf8ToCp1251("[Params]\r\nOrientRasters=1\r\nTessamorinMode=1\r\nCalcFrameCoords=0\r\nProcessImages=1\r\n"
                           "RotateImages=1\r\nCropImages=1\r\nConvertImages=1\r\nConvertFormat=2\r\n"
                           "SaveInOrigPlace=0\r\nSaveResultsDir=" + out + "\r\nModelsIni=" + dir.File("Models.ini") +
                           "\r\n"));
    StartProgram({scan});
    ASSERT_EQ(MainForm->SelectedPaths(), std::vector<std::string>{scan});

    // The signal comes once the run holds the scan's work copy.
    bool signalled = false;
    QElapsedTimer sinceSignal;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (signalled || WorkCopiesIn(TempDirectory()).empty()) return;
        signalled = true;
        sinceSignal.start();
        CloseProgramOnSignal();
    });
    watch.start(10);
    QTest::mouseClick(MainForm->btnStart, Qt::LeftButton);
    ASSERT_TRUE(signalled) << "the run made a work copy";
    ASSERT_TRUE(WaitUntil([] { return MainForm->Closed(); }, 10000));
    EXPECT_LT(sinceSignal.elapsed(), 5000);
    const std::vector<std::string> log = MainWindowRunLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line.find(MessageText(msgRunStopped)) != std::string::npos; }))
        << "the run was stopped";
    EXPECT_EQ(WorkCopiesIn(TempDirectory()), std::vector<std::string>{});
    EXPECT_EQ(dir.Read("M-34-37-А-а-1.tif"), scanBytes);
    EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out)) << "no result, nor a part of one";

    ExpectClosedOnce();
}
