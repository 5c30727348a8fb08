// The continue callback of long dataset operations (full loads, filters, sorts): called with the
// caller's data from time to time, it returns nonzero to go on and 0 to stop the operation.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

typedef int (*ContinueCallback)(intptr_t data);

// The default callback: dispatches the thread's pending window messages, then returns 1. It looks
// at the queue only when at least kPumpInterval milliseconds of the platform clock have passed
// since it last did, so calling it for every row costs one clock read.
int PumpMessages(intptr_t data);
constexpr DWORD kPumpInterval = 50;

// A callback that always goes on.
int AlwaysContinue(intptr_t data);
