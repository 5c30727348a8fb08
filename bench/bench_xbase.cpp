// Speed of the xBase drivers beside python3-dbf doing the same work: writing a table of 100,000
// rows with a memo column (NAME C(20), QTY N(10), NOTE M, DAY C(8)), then reading every value
// back, in each format: FoxPro (.fpt memos), dBase IV (.dbt memos; python3-dbf has no dBase IV
// type and writes its closest, dBase III) and Clipper (.dbt memos).
//
// Each side runs in a process of its own, timed from start to exit: xbase_bench_worker through
// the driver's exports as a host calls them, xbase_peer.py through python3-dbf. Both print the
// rows they read and a hash of every value read back; the peer's row fails, and the program
// exits with 1, when the two lines differ. The peer's row shows xbase_speedup: the peer's time
// over ours (above 1: ours is faster). A short run (short_run.h) writes 2,000 rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "pair_speedup.h"
#include "short_run.h"

namespace {

const int kRows = bench::Size(100000, 2000);
bool g_failed = false;

struct Case {
    const char* name;
    const char* library;
    const char* prefix;
    const char* peerType;
};
const Case kCases[] = {{"foxpro", "xbase_foxpro", "foxpro_", "fp"},
                       {"dbase4", "xbase_dbase4", "dbase4_", "db3"},
                       {"clipper", "xbase_clipper", "clipper_", "clp"}};

std::map<std::string, std::string>& OurDigests() {
    static std::map<std::string, std::string> digests;
    return digests;
}

std::string Folder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench_xbase-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

std::string ProgramFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// Runs a command and gives its output's first line; the time it took goes to *seconds.
bool Run(const std::string& command, std::string* line, double* seconds) {
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[256] = {};
    const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    while (std::fgetc(pipe) != EOF) {
    }
    const int status = ::pclose(pipe);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *line = buffer;
    return got && status == 0;
}

void BM_WriteRead_Xbase(benchmark::State& state, const Case& c) {
    const std::string table = Folder() + "/" + c.name + "_ours.dbf";
    // The worker is a program of this build; the drivers sit next to it in bin/.
    const std::string worker = ProgramFolder() + "/../bin/xbase_bench_worker";
    for (auto _ : state) {
        std::string line;
        double seconds = 0;
        if (!Run(worker + " " + c.library + " " + c.prefix + " '" + table + "' " +
                     std::to_string(kRows),
                 &line, &seconds)) {
            state.SkipWithError("the worker failed");
            g_failed = true;
            return;
        }
        OurDigests()[c.name] = line;
        bench::RecordOurs(c.name, seconds / kRows);
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_WriteRead_PythonDbf(benchmark::State& state, const Case& c) {
    const std::string table = Folder() + "/" + c.name + "_peer.dbf";
    const std::string peer = std::string(BENCH_SOURCE_DIR) + "/xbase_peer.py";
    double perItem = 0;
    for (auto _ : state) {
        std::string line;
        double seconds = 0;
        if (!Run("/usr/bin/python3 '" + peer + "' " + c.peerType + " '" + table + "' " +
                     std::to_string(kRows),
                 &line, &seconds)) {
            state.SkipWithError("python3-dbf failed");
            g_failed = true;
            return;
        }
        if (line != OurDigests()[c.name]) {
            state.SkipWithError(
                ("the values read differ: ours " + OurDigests()[c.name] + " peer " + line).c_str());
            g_failed = true;
            return;
        }
        perItem = seconds / kRows;
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    bench::ShowSpeedup(state, "xbase_speedup", c.name, perItem);
}

const bool kRegistered = [] {
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("BM_WriteRead/") + c.name + "/xbase").c_str(),
                                     BM_WriteRead_Xbase, c)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (std::string("BM_WriteRead/") + c.name + "/python_dbf").c_str(), BM_WriteRead_PythonDbf,
            c)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool ran = bench::RunSelected();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return g_failed || !ran ? 1 : 0;
}
