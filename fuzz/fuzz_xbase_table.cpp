// Feeds arbitrary data and memo files to the xBase engine (see xbase_fuzz_inputs.h).
#include "fuzz/fuzz_support.h"
#include "fuzz/xbase_fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xbasefuzz::ReadTableInput(data, size);
    return 0;
}
