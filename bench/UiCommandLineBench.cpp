// Joining the command line again: 4000 names given at start-up, as a file
// manager passes a selection. Target: each case at most 0.1 s.
//   - MissingNames: 4000 names that are no file (the joining tries to join
//     each with the names after it);
//   - SplitPaths: 2000 scans in a folder with a blank in its name, each
//     split by the shell into two arguments;
//   - NestedFolders: 700 nested folders "x y", a link "y" to "x y", and the
//     arguments "x" and 4999 times "y/x": every run of arguments from every
//     one of them leads 700 folders deep.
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

void BM_NestedFolders(benchmark::State& state) {
    std::string nested = gDir + "nested/";
    for (int depth = 0; depth < 700; ++depth) nested += "x y/";
    std::filesystem::create_directories(nested);
    std::filesystem::create_directory_symlink("x y", gDir + "nested/y");
    std::filesystem::current_path(gDir + "nested");
    std::vector<std::string> args{"x"};
    args.insert(args.end(), 4999, "y/x");
    size_t missing = 0;
    for (auto _ : state) missing = ParseCommandLine(args).Missing.size();
    state.counters["missing"] = static_cast<double>(missing);
    std::filesystem::current_path(gDir);
}
BENCHMARK(BM_NestedFolders)->Unit(benchmark::kMillisecond)->Iterations(5);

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
