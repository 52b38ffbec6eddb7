// Joining the command line again: 4000 names given at start-up, as a file
// manager passes a selection. Target: each case at most 0.1 s.
//   - MissingNames: 4000 names that are no file (the worst case of the
//     joining, which tries to join each with the names after it);
//   - SplitPaths: 2000 scans in a folder with a blank in its name, each
//     split by the shell into two arguments.
#include "ui/CommandLine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kNames = 4000;
std::string gDir;

void MakeFolder() {
    gDir = (std::filesystem::temp_directory_path() / "tessamorin-commandline-bench/").string();
    std::filesystem::remove_all(gDir);
    std::filesystem::create_directories(gDir + "Scans 2004");
    for (int i = 0; i < kNames / 2; ++i) std::ofstream(gDir + "Scans 2004/M-34-" + std::to_string(i) + ".tif");
    std::filesystem::current_path(gDir);
}

void BM_MissingNames(benchmark::State& state) {
    std::vector<std::string> args;
    for (int i = 0; i < kNames; ++i) args.push_back("M-35-" + std::to_string(i) + ".tif");
    size_t missing = 0;
    for (auto _ : state) missing = ParseCommandLine(args).Missing.size();
    state.counters["missing"] = static_cast<double>(missing);
}
BENCHMARK(BM_MissingNames)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SplitPaths(benchmark::State& state) {
    std::vector<std::string> args;
    for (int i = 0; i < kNames / 2; ++i) {
        args.push_back(gDir + "Scans");
        args.push_back("2004/M-34-" + std::to_string(i) + ".tif");
    }
    size_t found = 0;
    for (auto _ : state) found = ParseCommandLine(args).Found.size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SplitPaths)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    MakeFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(gDir);
    return 0;
}
