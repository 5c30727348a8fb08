// What proc2data keeps between calls, library-wide: the current model (the one sort_ist works
// on) and the last pair each association walk delivered. One caller thread.
#pragma once

#include <cstdint>

struct zlx_model;

namespace exchange {

struct DeliveredPair {
    bool any = false; // nothing delivered since the walk started
    int32_t entityId = 0;
    int32_t attributeId = 0;
};

struct Proc2DataState {
    zlx_model* current = nullptr;
    DeliveredPair arrowWalk;    // next_arr_assoc
    DeliveredPair activityWalk; // next_act_arr_assoc
};

Proc2DataState& State();

} // namespace exchange
