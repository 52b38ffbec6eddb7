#pragma once
// Side-by-side timing of the program against a peer: runs alternate (ours,
// peer, peer, ours, ...) so that a drift of the machine's load touches both
// sides alike, and the result is the ratio ours / peer of each pair, its
// minimum and its median. Each run happens in a process of its own, so its
// peak memory (ru_maxrss) belongs to that run alone:
//  - RunProgram starts a program and times it from start to exit (process
//    start counted); RunProgramSynced also waits for its output to reach
//    the disk, as our saves do before they finish;
//  - RunForked runs a function in a forked child, which times only what it
//    wants timed (in-process comparisons, where process start counts on
//    neither side) and hands the seconds back through a pipe.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct TRun {
    double Seconds = 0;
    double PeakMb = 0;
    bool Ok = false;
};

inline double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starts args[0] (searched on PATH) with extra environment entries, its
// standard output to `stdoutFile` (/dev/null when empty), and waits.
inline TRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                       const std::string& stdoutFile = "") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.empty() ? "/dev/null" : stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    TRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.Seconds = Since(start);
    run.PeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Like RunProgram, and then waits until the program's output file is on
// disk, counted in its time: our saves end with that wait (a result must be
// safe before the source may go), so a peer's output is made as safe.
inline TRun RunProgramSynced(const std::vector<std::string>& args, const std::string& outputFile,
                             const std::vector<std::string>& extraEnv = {}) {
    const auto start = std::chrono::steady_clock::now();
    TRun run = RunProgram(args, extraEnv);
    const int fd = ::open(outputFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) run.Ok = false;
    if (fd >= 0) ::close(fd);
    run.Seconds = Since(start);
    return run;
}

// Runs `work` in a forked child; `work` returns the seconds it timed
// (negative for a failure).
inline TRun RunForked(const std::function<double()>& work) {
    int fds[2];
    TRun run;
    if (pipe(fds) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double seconds = -1;
        try {
            seconds = work();
        } catch (...) {
        }
        const bool sent = write(fds[1], &seconds, sizeof seconds) == sizeof seconds;
        std::fflush(nullptr);
        _exit(sent && seconds >= 0 ? 0 : 1);
    }
    close(fds[1]);
    double seconds = -1;
    const bool got = pid > 0 && read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(fds[0]);
    if (pid <= 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.Seconds = seconds;
    run.PeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.Ok = got && seconds >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct TComparison {
    std::vector<double> Ours, Peer, Ratios;
    double OursPeakMb = 0, PeerPeakMb = 0;
    bool Ok = true;
    double RatioMin() const { return Ratios.empty() ? 0 : *std::min_element(Ratios.begin(), Ratios.end()); }
    double RatioMedian() const { return Median(Ratios); }
};

// `pairs` alternating pairs of runs; `check` (optional) is called after each
// run of a side with its index (0 ours, 1 peer) and must say whether the
// output is right.
inline TComparison ComparePairs(int pairs, const std::function<TRun()>& ours, const std::function<TRun()>& peer,
                                const std::function<bool(int side)>& check = {}) {
    TComparison c;
    for (int i = 0; i < pairs && c.Ok; ++i) {
        TRun r[2];
        for (int k = 0; k < 2; ++k) {
            const int side = (i % 2 == 0) ? k : 1 - k;  // ours first in even pairs, the peer first in odd ones
            r[side] = side == 0 ? ours() : peer();
            if (!r[side].Ok || (check && !check(side))) {
                std::fprintf(stderr, "%s run %d failed\n", side == 0 ? "our" : "peer", i);
                c.Ok = false;
            }
        }
        c.Ours.push_back(r[0].Seconds);
        c.Peer.push_back(r[1].Seconds);
        c.Ratios.push_back(r[0].Seconds / r[1].Seconds);
        c.OursPeakMb = std::max(c.OursPeakMb, r[0].PeakMb);
        c.PeerPeakMb = std::max(c.PeerPeakMb, r[1].PeakMb);
    }
    return c;
}

// One line of the README's table: what, ours and the peer's median seconds,
// the ratio's minimum and median, both peak memories.
inline void PrintRow(const std::string& what, const std::string& peerName, const TComparison& c) {
    std::printf("| %s | %s | %.3f | %.3f | %.2f | %.2f | %.0f | %.0f |%s\n", what.c_str(), peerName.c_str(),
                Median(c.Ours), Median(c.Peer), c.RatioMin(), c.RatioMedian(), c.OursPeakMb, c.PeerPeakMb,
                c.Ok ? "" : " (failed)");
    std::fflush(stdout);
}

inline void PrintHeader() {
    std::printf("| what | peer | ours s (median) | peer s (median) | ratio min | ratio median | ours peak MB | "
                "peer peak MB |\n|---|---|---|---|---|---|---|---|\n");
}

// The number of pairs: TESSAMORIN_BENCH_PAIRS, at least 5 (default 7).
inline int Pairs() {
    const char* s = std::getenv("TESSAMORIN_BENCH_PAIRS");
    const int n = s ? std::atoi(s) : 7;
    return std::max(n, 5);
}

}  // namespace bench
