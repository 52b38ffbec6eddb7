// "Log.txt" is read, added to and written back: instances of the program
// saving their logs at the same time each keep theirs (the file's lock is
// held from the reading to the rename), and a lock that another instance
// does not give up in time fails the save, leaving the old log as it was.
#include "batch/RunLogFiles.h"
#include "platform/Cp1251.h"
#include "platform/FileLock.h"
#include "platform/ProgramDir.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RunLogLock : public ::testing::Test {
protected:
    void SetUp() override { SetProgramDirectory(dir.Path()); }
    void TearDown() override {
        SetProgramDirectory("");
        TFileLock::SetDefaultWait(savedWait);
    }

    // Occurrences of Text in S.
    static int Count(const std::string& s, const std::string& text) {
        int n = 0;
        for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size())) ++n;
        return n;
    }

    TempDir dir;
    const std::chrono::milliseconds savedWait = TFileLock::DefaultWait();
};

}  // namespace

// Four instances finish runs at the same time, again and again: every run's
// log is in the file once.
TEST_F(RunLogLock, InstancesAppendingAtOnceLoseNoRun) {
    constexpr int kInstances = 4, kRuns = 15;
    dir.Write("Log.txt", "earlier runs\r\n");
    TWatchdog watchdog(120, "instances appending to Log.txt");
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int failed = 0;
            for (int run = 0; run < kRuns; ++run) {
                try {
                    SaveRunLog({"instance " + std::to_string(i) + " run " + std::to_string(run) + " end"}, true,
                               TDateTime{});
                } catch (const std::exception&) {
                    ++failed;
                }
            }
            ::_exit(failed);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save went through";
    }
    const std::string log = dir.Read("Log.txt");
    EXPECT_EQ(log.rfind("earlier runs\r\n", 0), 0u);
    for (int i = 0; i < kInstances; ++i)
        for (int run = 0; run < kRuns; ++run) {
            const std::string line = "instance " + std::to_string(i) + " run " + std::to_string(run) + " end\r\n";
            EXPECT_EQ(Count(log, line), 1) << line;
        }
}

// Another instance holds the log's lock and does not let go: the save fails
// (the run window then says "Невозможно записать лог-файл на диск"), in
// either mode, and the old log stays byte for byte.
TEST_F(RunLogLock, ALockNotHadInTimeFailsTheSave) {
    dir.Write("Log.txt", "earlier runs\r\n");
    TWatchdog watchdog(60, "a save while another instance holds the log's lock");
    TLockHolder holder(dir.File("Log.txt"));
    ASSERT_TRUE(holder.Held());

    TFileLock::SetDefaultWait(std::chrono::milliseconds(100));
    for (bool append : {true, false}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_ANY_THROW(SaveRunLog({"this run"}, append, TDateTime{}));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    EXPECT_EQ(dir.Read("Log.txt"), "earlier runs\r\n");

    holder.Let();
    SaveRunLog({"this run"}, true, TDateTime{});
    EXPECT_NE(dir.Read("Log.txt").find("this run"), std::string::npos) << "once let go, the log is saved";
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".part") << "no temporary file is left";
}
