// The busy indication of long sorts: the mouse cursor switches between the system's wait cursor
// and the library's own cursor (resource 101) at each step, and goes back to the arrow at the
// end. The two cursors are kept in the model's run-time block.
#pragma once

#include "exchange/zlx_model.h"

namespace exchange {

// Loads the two busy cursors into the run-time block.
void LoadBusyCursors(ZlxRuntime& runtime);

// One step: shows the cursor that is not showing now.
class BusyToggle {
  public:
    explicit BusyToggle(const ZlxRuntime& runtime) : runtime_(runtime) {}
    void operator()();

  private:
    const ZlxRuntime& runtime_;
    bool own_ = false;
};

// Back to the arrow.
void RestoreArrowCursor();

} // namespace exchange
