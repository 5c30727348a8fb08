// The write seams of a test build: fault and kill tests of the program set, in the environment,
//
//   SYNCBRIDGE_TEST_FAIL_WRITE=<n>   the n-th write of the next synchronization fails
//   SYNCBRIDGE_TEST_EXIT_WRITE=<n>   the process ends (exit status 99) before its n-th write
//
// The count starts when Sync Now opens the first model and stops when the library's Update
// returns, so only the writes of the opening, the locks and the applied script are counted; the
// closing is never touched. Only a build configured with the tests reads the variables (the
// object-model library's test seams behind them); in any other build the guard does nothing.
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
