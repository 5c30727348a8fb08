// Feeds arbitrary index files to the xBase engine's tag listing (see xbase_fuzz_inputs.h).
#include "fuzz/fuzz_support.h"
#include "fuzz/xbase_fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xbasefuzz::ReadIndexInput(data, size);
    return 0;
}
