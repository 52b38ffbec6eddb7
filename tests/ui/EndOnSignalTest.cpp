// The program ends on SIGTERM, SIGHUP and SIGINT (a logout, a `kill`, a
// closed terminal, Ctrl+C) as it ends when its main window closes. The
// program runs as a child process of its own, from a copy in a scratch
// folder (its program directory) with a temporary folder of its own; its
// preview holds the work copy of a stripped LZW TIFF when the signal comes.
// It ends within seconds, has saved its settings, and leaves no work copy.
#include "platform/ProgramDir.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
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

template <class Done>
bool WaitFor(const Done& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class EndOnSignal : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        fs::create_directories(temp);
        fs::create_directories(home);
        std::error_code ec;
        fs::create_hard_link(BuiltProgram(), program, ec);
        if (ec) fs::copy_file(BuiltProgram(), program, ec);
        ASSERT_FALSE(ec) << "the program is built beside the tests: " << BuiltProgram();
        // A sheet scanned at 300 dpi, stored as an LZW TIFF in strips: the
        // preview reads it into a BMP work copy when it opens it.
        TScanSpec spec;
        spec.Dpi = 300;
        TScanFileOptions file;
        file.Dpi = spec.Dpi;
        file.TiffLayout = TTiffLayout::Strips;
        file.TiffCompression = TTiffCompression::Lzw;
        WriteScanFile(TSyntheticScan(ScanOptions(spec)).Render(), scan, file);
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
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argp.data(), envp.data()), 0);
    }

    // The program's exit status once it ended, within the limit; -1 when it
    // is still running (it is then killed), -2 when a signal ended it.
    int Ended(std::chrono::milliseconds limit) {
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
        if (!ended) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    TempDir dir;
    const std::string program = dir.File("Tessamorin");
    const std::string temp = dir.File("tmp");
    const std::string home = dir.File("home");
    const std::string scan = dir.File("M-34-37-А-а-1.tif");
    pid_t pid = -1;
};

}  // namespace

TEST_P(EndOnSignal, EndsWithinSecondsSavingTheSettingsAndLeavingNoWorkCopy) {
    Start({"-v", scan});
    ASSERT_TRUE(WaitFor([&] { return !WorkCopiesIn(temp).empty(); }, 60s)) << "the preview opened the scan";
    ASSERT_TRUE(WaitFor([&] { return fs::file_size(temp + "/" + WorkCopiesIn(temp)[0]) > 0; }, 60s));

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    EXPECT_EQ(Ended(10s), 0) << "ended as by closing its main window";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 10s);
    EXPECT_EQ(WorkCopiesIn(temp), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_regular_file(dir.File("Tessamorin.ini"))) << "the settings were saved";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOnSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });
