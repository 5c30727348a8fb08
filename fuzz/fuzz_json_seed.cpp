// Feeds arbitrary texts to the JSON seed reader (ReadJsonSeed) and checks what it promises
// whatever the text: it accepts the seed, or refuses it with a reason, and a refused value is
// named by its key and its place in the file; the repository and owner names it hands back hold
// no NUL. Undefined behaviour (a number converted out of range) stops the run as a crash does.
// Any broken promise aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "outside/objmodel/seed/builder.h"
#include "fuzz/fuzz_support.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_json_seed", what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    objmodel::seed::Builder builder;
    std::string repository = "unset", owner = "unset", error;
    if (objmodel::seed::ReadJsonSeed(text, &builder, &repository, &owner, &error)) {
        Check(error.empty(), "an accepted seed came with a reason");
        Check(repository.find('\0') == std::string::npos, "the repository name holds a NUL");
        Check(owner.find('\0') == std::string::npos, "the owner holds a NUL");
    } else {
        Check(!error.empty(), "a refused seed came without a reason");
        if (error.rfind("bad seed value: \"", 0) == 0)
            Check(error.find("\" at /") != std::string::npos, "a refusal names no place");
    }
    return 0;
}
