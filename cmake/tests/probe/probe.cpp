// An exported function of the probe module.
#include "probe.h"

extern "C" __attribute__((visibility("default"))) int ProbeAnswer() {
    return 42;
}
