// The library interface's reader beside a plain read of the same library files, in the same run.
//
// BM_Parse/<entries>/reader reads a library file of 8,192 or 65,535 DataWindow entries (the
// format's limit) with the reader the interface uses, which checks every length, name and type
// and that no name is given twice within its type; BM_Parse/<entries>/plain reads the same
// file's bytes in one go and walks its entries by their lengths with none of those checks.
// BM_ListAndExport/<entries>/interface does what the DataWindow wizard does to list a library's
// DataWindows and their columns: through the interface module, one directory call, then for
// every entry an information call (its size) and an export of its source; the plain row reads
// the file and copies every source out. Before timing, each pair's two sides are checked to
// see the same entries (names, types and sources, in order); a difference stops the row with an
// error and the program exits with 1. A short run (short_run.h) uses a library of 1,000 entries.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "outside/orca/library_file.h"
#include "outside/orca/orca.h"
#include "outside/orca/orca_control.h"
#include "platform/desk/desk.h"
#include "platform/win/module.h"
#include "short_run.h"

namespace {

// One entry as both sides see it.
struct Seen {
    std::string name;
    int type = 0;
    std::string source;
    bool operator==(const Seen&) const = default;
};

const std::vector<int> kParseSizes =
    bench::ShortRun() ? std::vector<int>{1000} : std::vector<int>{8192, 65535};
const std::vector<int> kListSizes =
    bench::ShortRun() ? std::vector<int>{1000} : std::vector<int>{1024, 8192, 65535};

std::string g_folder;
std::map<int, std::string> g_files; // entries -> library file
bool g_disagreed = false;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_orca_library: %s\n", what.c_str());
    std::exit(1);
}

std::string SourceOf(int i) {
    return "release 6;\ndatawindow(units=1 color=16777215 processing=0)\ntable(column=(type=long "
           "name=c" +
           std::to_string(i) + " dbname=\"T.C\"))\n";
}

// A library of DataWindow entries d_0, d_1, ... with small sources and objects.
std::string WriteLibrary(int entries) {
    orca::Library library;
    library.comment = "{{Kadmo created dodudo}}";
    library.entries.reserve(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        library.entries.push_back({"d_" + std::to_string(i), 1, 852076800u + unsigned(i),
                                   "{{Harnwick generated Entry}} table " + std::to_string(i),
                                   SourceOf(i), "object " + std::to_string(i)});
    const std::string path = g_folder + "/lib" + std::to_string(entries) + ".pbl";
    if (!orca::WriteLibraryFile(path, library)) Fail("cannot write " + path);
    return path;
}

std::string ReadBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open " + path);
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(path)), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) Fail("cannot read " + path);
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return bytes;
}

// ---- the plain read: the file's bytes walked by their lengths, nothing checked -----------------

class Walk {
  public:
    explicit Walk(std::string_view bytes) : bytes_(bytes) {}
    uint32_t Number(int width) {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= uint32_t(static_cast<unsigned char>(bytes_[pos_ + size_t(i)])) << (8 * i);
        pos_ += size_t(width);
        return v;
    }
    std::string_view Text(size_t n) {
        const std::string_view t = bytes_.substr(pos_, n);
        pos_ += n;
        return t;
    }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Calls `each(name, type, source)` for every entry of the library's bytes.
template <class Each> void PlainEntries(std::string_view bytes, Each each) {
    Walk w(bytes);
    w.Text(8);           // magic, version, flags
    w.Text(w.Number(2)); // the library's comment
    const uint32_t count = w.Number(4);
    for (uint32_t i = 0; i < count; ++i) {
        const int type = int(w.Number(1));
        const std::string_view name = w.Text(w.Number(1));
        w.Number(4);         // created
        w.Text(w.Number(2)); // comment
        const std::string_view source = w.Text(w.Number(4));
        w.Text(w.Number(4)); // object
        each(name, type, source);
    }
}

std::vector<Seen> PlainSeen(const std::string& path) {
    std::vector<Seen> seen;
    PlainEntries(ReadBytes(path), [&](std::string_view name, int type, std::string_view source) {
        seen.push_back({std::string(name), type, std::string(source)});
    });
    return seen;
}

std::vector<Seen> ReaderSeen(const std::string& path) {
    std::string reason;
    const std::optional<orca::Library> library = orca::ReadLibraryFile(path, &reason);
    if (!library) Fail(path + ": " + reason);
    std::vector<Seen> seen;
    for (const orca::LibraryEntry& e : library->entries)
        seen.push_back({e.name, e.type, e.source});
    return seen;
}

bool Agree(benchmark::State& state, const std::vector<Seen>& ours, const std::vector<Seen>& peer) {
    if (ours == peer) return true;
    g_disagreed = true;
    state.SkipWithError("the two sides see different entries");
    return false;
}

void BM_ParseReader(benchmark::State& state) {
    const std::string& path = g_files.at(int(state.range(0)));
    if (!Agree(state, ReaderSeen(path), PlainSeen(path))) return;
    for (auto _ : state) {
        std::string reason;
        std::optional<orca::Library> library = orca::ReadLibraryFile(path, &reason);
        if (!library) Fail(reason);
        benchmark::DoNotOptimize(library->entries.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ParsePlain(benchmark::State& state) {
    const std::string& path = g_files.at(int(state.range(0)));
    if (!Agree(state, ReaderSeen(path), PlainSeen(path))) return;
    for (auto _ : state) {
        size_t entries = 0;
        const std::string bytes = ReadBytes(path);
        PlainEntries(bytes, [&](std::string_view, int, std::string_view) { ++entries; });
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// ---- listing through the interface module -----------------------------------------------------

struct Interface {
    OrcaSession session = 0;
    OrcaLibraryDirectoryProc directory = nullptr;
    OrcaLibraryEntryInformationProc information = nullptr;
    OrcaLibraryEntryExportProc exportEntry = nullptr;
};

const Interface& TheInterface() {
    static const Interface api = [] {
        Interface a;
        const HMODULE module = LoadLibraryA(ORCA_MODULE_FILE);
        if (!module) Fail("cannot load " + std::string(ORCA_MODULE_FILE));
        const auto open =
            reinterpret_cast<OrcaSessionOpenProc>(GetProcAddress(module, "PBORCA_SessionOpen"));
        a.directory = reinterpret_cast<OrcaLibraryDirectoryProc>(
            GetProcAddress(module, "PBORCA_LibraryDirectory"));
        a.information = reinterpret_cast<OrcaLibraryEntryInformationProc>(
            GetProcAddress(module, "PBORCA_LibraryEntryInformation"));
        a.exportEntry = reinterpret_cast<OrcaLibraryEntryExportProc>(
            GetProcAddress(module, "PBORCA_LibraryEntryExport"));
        if (!open || !a.directory || !a.information || !a.exportEntry)
            Fail("the interface module lacks a function");
        a.session = open();
        return a;
    }();
    return api;
}

struct Listing {
    std::vector<std::pair<std::string, int>> entries; // name, type
};

void WINAPI OnEntry(OrcaDirectoryEntry* entry, LPVOID user) {
    static_cast<Listing*>(user)->entries.emplace_back(entry->name, entry->entryType);
}

// The DataWindows of the library with their sources, as the wizard reads them.
std::vector<Seen> InterfaceSeen(const std::string& path) {
    const Interface& api = TheInterface();
    Listing listing;
    char comment[256];
    if (api.directory(api.session, path.c_str(), comment, 255, OnEntry, &listing) != ORCA_OK)
        Fail("the directory call failed on " + path);
    std::vector<Seen> seen;
    std::vector<char> buffer;
    for (const auto& [name, type] : listing.entries) {
        OrcaEntryInformation info{};
        if (api.information(api.session, path.c_str(), name.c_str(), type, &info) != ORCA_OK)
            Fail("no information on " + name);
        buffer.assign(size_t(std::max(info.objectSize, info.sourceSize)) + 1, '\0');
        if (api.exportEntry(api.session, path.c_str(), name.c_str(), type, buffer.data(),
                            LONG(buffer.size())) != ORCA_OK)
            Fail("no export of " + name);
        seen.push_back({name, type, std::string(buffer.data(), size_t(info.sourceSize))});
    }
    return seen;
}

void BM_ListInterface(benchmark::State& state) {
    const std::string& path = g_files.at(int(state.range(0)));
    if (!Agree(state, InterfaceSeen(path), PlainSeen(path))) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InterfaceSeen(path).size());
        state.PauseTiming();
        orca::ResetControl(); // the stand-in's log of every call would grow without end
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ListPlain(benchmark::State& state) {
    const std::string& path = g_files.at(int(state.range(0)));
    if (!Agree(state, InterfaceSeen(path), PlainSeen(path))) return;
    orca::ResetControl();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainSeen(path).size());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b, const std::vector<int>& sizes) {
    for (int n : sizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Apply(bench::Short);
}

} // namespace

int main(int argc, char** argv) {
    desk::SetQuiet(true);
    std::string folder = std::filesystem::temp_directory_path().string() + "/bench_orca.XXXXXX";
    if (!::mkdtemp(folder.data())) Fail("cannot make a scratch folder");
    g_folder = folder;
    for (const std::vector<int>* sizes : {&kParseSizes, &kListSizes})
        for (int n : *sizes)
            if (!g_files.count(n)) g_files[n] = WriteLibrary(n);
    // The interface reads a file changed within the last two seconds afresh at every call (a
    // change in the same tick of the file system's clock could go unseen): the libraries are
    // measured as a user's are, settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));

    Sizes(benchmark::RegisterBenchmark("BM_Parse/reader", BM_ParseReader), kParseSizes);
    Sizes(benchmark::RegisterBenchmark("BM_Parse/plain", BM_ParsePlain), kParseSizes);
    Sizes(benchmark::RegisterBenchmark("BM_ListAndExport/interface", BM_ListInterface), kListSizes);
    Sizes(benchmark::RegisterBenchmark("BM_ListAndExport/plain", BM_ListPlain), kListSizes);
    const int status = bench::RunProgram(argc, argv);
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    return status != 0 || g_disagreed ? 1 : 0;
}
