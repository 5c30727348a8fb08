// The visualizer factories stored in a client by RegisterClient.
//
// The attribute and grid visualizer kinds are not part of this build yet: every kind up to 10
// answers 3 (no visualizer of that kind) after the argument checks, a kind above 10 makes nothing
// and answers 0, as it will once the kinds are here.
#include "formbuilder/formbuilder.h"

namespace {

constexpr int kHighestKind = 10;

UINT AllocateVisualizer(int kind, void* object) {
    if (kind < 0 || kind > kHighestKind) return 0;
    if (!object) return 4;
    return 3;
}

} // namespace

extern "C" {

UINT WINAPI AllocateVB3Visualizer(int kind, void* object) {
    return AllocateVisualizer(kind, object);
}

UINT WINAPI AllocateVB4Visualizer(int kind, void* object) {
    return AllocateVisualizer(kind, object);
}

} // extern "C"
