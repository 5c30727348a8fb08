// The public face of the queryrpt module, the report data engine's in-process automation server.
//
// The module's table of exports (GetProcAddress) holds the server's entry points,
// DllGetClassObject, DllCanUnloadNow and DllRegisterServer, through which clients create the
// engine ("OrvaneData.Engine") and drive it through its dual interfaces, and the two calls below.
// The engine behind it (values, formulas, datasets and their files) is the static library
// queryrpt_core, whose headers are this folder's other headers: in-tree programs that use the
// engine directly (tests, benchmarks, fuzz targets) link the core and embed its string table,
// resources.rc, in their own module.
//
// Continue callbacks: a dataset polls one during long operations (nonzero goes on, 0 cancels).
// A client never hands a dataset a function address: it registers its callback here and passes
// the cookie it got to IQDataset::_SetContinueCallback.
#pragma once

#include <cstdint>

typedef int (*QEngineContinueCallback)(intptr_t data);

// Export names and their types.
constexpr char kQEngineRegisterCallbackExport[] = "QEngineRegisterContinueCallback";
constexpr char kQEngineUnregisterCallbackExport[] = "QEngineUnregisterContinueCallback";
// The callback's cookie (the same one when it was registered before); 0 for a null callback.
typedef int32_t (*QEngineRegisterContinueCallbackProc)(QEngineContinueCallback callback);
// Nonzero when the cookie stood for a callback, which datasets then no longer call.
typedef int (*QEngineUnregisterContinueCallbackProc)(int32_t cookie);
