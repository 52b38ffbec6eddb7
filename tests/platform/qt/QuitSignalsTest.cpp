// The signals to end, each case in a process of its own (a death test): a
// first SIGTERM or SIGINT asks the window thread to close the program; a
// second one while the closing is stuck (here: nothing pumps the events)
// ends the process at once with the signal's default action; SIGHUP never
// does that, and a signal ignored at start (nohup) stays ignored.
#include "platform/qt/QuitSignals.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kAsked = 3;     // exit code: the close was asked on the window thread
constexpr int kNotAsked = 4;  // exit code: it was not

struct TSignalsRow {
    const char* Name;
    std::vector<int> Ignored;  // ignored when the program starts
    std::vector<int> Sent;
    int KilledBy;  // 0: the process lives on and exits itself
    int Exit;
};

const TSignalsRow kRows[] = {
    {"TermOnce", {}, {SIGTERM}, 0, kAsked},
    {"IntOnce", {}, {SIGINT}, 0, kAsked},
    {"HupOnce", {}, {SIGHUP}, 0, kAsked},
    {"TermTwice", {}, {SIGTERM, SIGTERM}, SIGTERM, 0},
    {"IntTwice", {}, {SIGINT, SIGINT}, SIGINT, 0},
    {"IntThenTerm", {}, {SIGINT, SIGTERM}, SIGTERM, 0},
    // A logout: SIGTERM, then SIGHUP; the terminal and its shell may add more.
    {"TermThenHups", {}, {SIGTERM, SIGHUP, SIGHUP}, 0, kAsked},
    {"HupThenTerm", {}, {SIGHUP, SIGTERM}, 0, kAsked},
    // nohup: the terminal's SIGHUP does nothing, a later `kill` still ends it.
    {"HupUnderNohup", {SIGHUP}, {SIGHUP}, 0, kNotAsked},
    {"TermUnderNohup", {SIGHUP}, {SIGTERM}, 0, kAsked},
    // A background job: Ctrl+C in the terminal is not for it.
    {"IntInBackground", {SIGINT}, {SIGINT}, 0, kNotAsked},
};

void PrintTo(const TSignalsRow& row, std::ostream* out) { *out << row.Name; }

// The program's side: the signals come while its window thread does a step
// that pumps no events; then the events are looked at.
[[noreturn]] void Program(const TSignalsRow& row) {
    for (const int signal : row.Ignored) std::signal(signal, SIG_IGN);
    bool asked = false;
    InstallQuitSignals([&] { asked = true; });
    for (const int signal : row.Sent) std::raise(signal);
    QCoreApplication::processEvents();
    std::_Exit(asked ? kAsked : kNotAsked);
}

class QuitSignals : public ::testing::TestWithParam<TSignalsRow> {
protected:
    // Each case starts afresh: the program's process is started again for it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_P(QuitSignals, FirstAsksTheWindowThreadSecondEndsAtOnce) {
    const TSignalsRow& row = GetParam();
    if (row.KilledBy)
        EXPECT_EXIT(Program(row), ::testing::KilledBySignal(row.KilledBy), "");
    else
        EXPECT_EXIT(Program(row), ::testing::ExitedWithCode(row.Exit), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, QuitSignals, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TSignalsRow>& info) { return std::string(info.param.Name); });
