// The profile reader beside a straightforward scan of the same file's text, in the same run.
//
// BM_BlankLines/profile looks a value up with GetPrivateProfileStringA in a "PB.INI" of 48 MiB of
// blank lines followed by its one section; BM_BlankLines/scan reads the file and scans its text
// line by line for the section and the key. BM_LongValue/profile reads a 64 MiB value of
// "KADMO.INI" whole, as the settings' readers do (platform::ReadProfileString); its scan reads
// the file and cuts the value out of the text. Before timing, each pair's two sides are checked
// to give the same value; a difference stops the row with an error and the program exits with 1.
// The files are written in pieces, so that a run of one row alone (--benchmark_filter) shows in
// its peak memory what the reader holds. A short run (short_run.h) uses 1 MiB files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/win/codepage.h"
#include "platform/win/profile.h"
#include "short_run.h"

namespace {

const size_t kFileBytes = bench::Size<size_t>(48u << 20, 1u << 20);
const size_t kValueBytes = bench::Size<size_t>(64u << 20, 1u << 20);
constexpr const char* kValueText = "new_form_color";

std::string g_folder;
bool g_disagreed = false;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_profile: %s\n", what.c_str());
    std::exit(1);
}

std::string PathOf(const char* name) {
    return g_folder + "/" + name;
}

// Writes `count` copies of `piece` between a head and a tail, a megabyte at a time.
void WriteFile(const char* name, const std::string& head, const std::string& piece, size_t count,
               const std::string& tail) {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out << head;
    const size_t perChunk = std::max<size_t>(1, (1u << 20) / piece.size());
    std::string chunk;
    for (size_t i = 0; i < perChunk; ++i)
        chunk += piece;
    for (size_t done = 0; done < count; done += perChunk)
        out.write(chunk.data(), std::streamsize(std::min(perChunk, count - done) * piece.size()));
    out << tail;
    if (!out) Fail(std::string("cannot write ") + name);
}

std::string ReadText(const char* name) {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::string text(static_cast<size_t>(std::filesystem::file_size(PathOf(name))), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    return text;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (platform::ToUpper1252(static_cast<unsigned char>(a[i])) !=
            platform::ToUpper1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The peer: the file's text scanned line by line for the first "key=value" in the section.
std::string ScanValue(const char* file, std::string_view section, std::string_view key,
                      std::string_view fallback) {
    const std::string text = ReadText(file);
    bool in = false;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            in = Same(Trim(line.substr(1, line.find(']') - 1)), section);
            continue;
        }
        const size_t eq = line.find('=');
        if (in && eq != std::string_view::npos && Same(Trim(line.substr(0, eq)), key))
            return std::string(Trim(line.substr(eq + 1)));
    }
    return std::string(fallback);
}

std::string ProfileValue(const char* file, const char* section, const char* key) {
    char buffer[64];
    const DWORD n =
        GetPrivateProfileStringA(section, key, "0", buffer, sizeof buffer, PathOf(file).c_str());
    return std::string(buffer, n);
}

bool Agree(benchmark::State& state, const std::string& ours, const std::string& peer) {
    if (ours == peer) return true;
    g_disagreed = true;
    state.SkipWithError("the reader and the scan give different values");
    return false;
}

void BM_BlankLinesProfile(benchmark::State& state) {
    if (!Agree(state, ProfileValue("PB.INI", "Data Window", kValueText),
               ScanValue("PB.INI", "Data Window", kValueText, "0")))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ProfileValue("PB.INI", "Data Window", kValueText));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}

void BM_BlankLinesScan(benchmark::State& state) {
    if (!Agree(state, ProfileValue("PB.INI", "Data Window", kValueText),
               ScanValue("PB.INI", "Data Window", kValueText, "0")))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanValue("PB.INI", "Data Window", kValueText, "0"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}

std::string LongValue() {
    return platform::ReadProfileString("Visual Basic", "ConnectString", "",
                                       PathOf("KADMO.INI").c_str());
}

void BM_LongValueProfile(benchmark::State& state) {
    if (!Agree(state, LongValue(), ScanValue("KADMO.INI", "Visual Basic", "ConnectString", "")))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(LongValue().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kValueBytes));
}

void BM_LongValueScan(benchmark::State& state) {
    if (!Agree(state, LongValue(), ScanValue("KADMO.INI", "Visual Basic", "ConnectString", "")))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanValue("KADMO.INI", "Visual Basic", "ConnectString", ""));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kValueBytes));
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = std::filesystem::temp_directory_path().string() + "/bench_profile.XXXXXX";
    if (!::mkdtemp(folder.data())) Fail("cannot make a scratch folder");
    g_folder = folder;
    WriteFile("PB.INI", "", "\r\n", kFileBytes / 2,
              "[Data Window]\r\n" + std::string(kValueText) + "=255\r\n");
    WriteFile("KADMO.INI", "[Visual Basic]\r\nDatabaseString=db\r\nConnectString=", "v",
              kValueBytes, "\r\n");

    for (auto [name, function] : {std::pair{"BM_BlankLines/profile", &BM_BlankLinesProfile},
                                  std::pair{"BM_BlankLines/scan", &BM_BlankLinesScan},
                                  std::pair{"BM_LongValue/profile", &BM_LongValueProfile},
                                  std::pair{"BM_LongValue/scan", &BM_LongValueScan}})
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
    const int status = bench::RunProgram(argc, argv);
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    return status != 0 || g_disagreed ? 1 : 0;
}
