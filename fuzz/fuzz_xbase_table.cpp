// Feeds arbitrary data and memo files to the xBase engine (see xbase_fuzz_inputs.h).
#include "xbase_fuzz_inputs.h"

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xbasefuzz::ReadTableInput(data, size);
    return 0;
}
