// Replays inputs through a fuzz target without the fuzzer, so that `make test` runs every seed
// and every kept finding of the target: each argument is a file or a folder of files (taken in
// name order), each input goes once through LLVMFuzzerTestOneInput (a broken promise aborts
// inside the target). Exit status 1 when an argument cannot be read or no input was found, so
// that a wrong folder does not pass unnoticed.
//
// Temporary files: the run gets a folder of its own under $TMPDIR (/tmp when unset), and the
// target runs in a child process with TMPDIR pointing there. Whatever the target leaves in it,
// and however the child ends (an abort on a finding included), the folder goes when the child
// has ended; the child's end is the run's.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int Replay(const std::vector<std::filesystem::path>& inputs) {
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
        std::printf("replaying %s (%zu bytes)\n", path.c_str(), data.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}

// "<$TMPDIR or /tmp>/<program>.XXXXXX", made; "" when it cannot be.
std::string MakeRunFolder(const char* program) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" +
                          std::filesystem::path(program).filename().string() + ".XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(arg, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(arg, error)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no input\n");
        return 1;
    }
    std::sort(inputs.begin(), inputs.end());

    const std::string folder = MakeRunFolder(argv[0]);
    if (folder.empty()) {
        std::perror("replay: no temporary folder");
        return 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("TMPDIR", folder.c_str(), 1);
        std::exit(Replay(inputs));
    }
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!waited) {
        std::perror("replay: the target did not run");
        return 1;
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "replay: the target ended by signal %d\n", WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
