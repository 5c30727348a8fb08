// The write seams of a test build: fault and kill tests of the program set, in the environment,
//
//   SYNCBRIDGE_TEST_FAIL_WRITE=<n>   the n-th write of the next synchronization fails
//   SYNCBRIDGE_TEST_EXIT_WRITE=<n>   the process ends (exit status 99) before its n-th write
//   SYNCBRIDGE_TEST_BUSY_WAIT=<s>    from the next synchronization on, a statement waits at most
//                                    s seconds for a database another program is writing
//                                    (instead of the library's default)
//   SYNCBRIDGE_TEST_PAUSE=<step>:<file>
//                                    the synchronization stops at the step, prints
//                                    "desk: paused at <step>" and goes on once the file exists:
//                                    "open1" once the first model is read (before the driver's
//                                    own lock of it), "open2" once the second is, "apply" inside
//                                    the apply's transaction before anything is written; so that
//                                    a test can run another program in between, in a known order
//
// The count starts when Sync Now opens the first model and stops when the library's Update
// returns, so only the writes of the opening, the locks and the applied script are counted; the
// closing is never touched. Only a build configured with the tests reads the variables (the
// object-model library's test seams behind them); in any other build the guard and the pause do
// nothing.
#pragma once

#include "platform/win/types.h"

class SUITE_EXPORT CSYWriteSeams {
  public:
    // Arms the seams named in the environment.
    CSYWriteSeams();
    // Turns them off again.
    ~CSYWriteSeams();
    CSYWriteSeams(const CSYWriteSeams&) = delete;
    CSYWriteSeams& operator=(const CSYWriteSeams&) = delete;
};

// Sets the library's busy wait from SYNCBRIDGE_TEST_BUSY_WAIT for the connection too (a test build
// only; the write seams arm it for a synchronization).
SUITE_EXPORT void SYArmBusyWaitSeam();
// Stops at the step when SYNCBRIDGE_TEST_PAUSE names it (a test build only).
SUITE_EXPORT void SYTestPause(const char* step);
