// proc2data's library-wide state.
#include "exchange/library_state.h"

namespace exchange {

Proc2DataState& State() {
    static Proc2DataState state;
    return state;
}

} // namespace exchange
