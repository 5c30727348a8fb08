// The table of continue callbacks that automation clients may hand to a dataset. A client never
// passes a function address: it registers its callback in this process and passes the cookie it
// got back, and a dataset calls only what a cookie stands for at the time of the call. So a
// number from outside can never make the engine jump to an arbitrary address.
//
// Cookies are nonzero and never reused within the process; 0 stands for "no callback". One
// thread (the clients' and the engine's), nothing locked; each operation walks the table.
#pragma once

#include <cstdint>

#include "queryrpt/continue_callback.h"

// The cookie of the callback (the one it already has when registered before); 0 for a null
// callback or when out of memory.
int32_t RegisterContinueCallback(ContinueCallback callback);
// False when the cookie stands for nothing.
bool UnregisterContinueCallback(int32_t cookie);
// The callback a cookie stands for; null for 0 and for cookies not (or no longer) registered.
ContinueCallback ContinueCallbackOfCookie(int32_t cookie);
