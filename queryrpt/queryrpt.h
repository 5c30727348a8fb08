// The public face of the queryrpt module, the report data engine's in-process automation server.
//
// The module exports only what this header declares. The engine behind it (values, formulas,
// datasets and their files) is the static library queryrpt_core, whose headers are this folder's
// other headers: in-tree programs that use the engine directly (tests, benchmarks, fuzz targets)
// link the core and embed its string table, resources.rc, in their own module.
//
// The server's entry points (DllGetClassObject, DllCanUnloadNow, DllRegisterServer) are declared
// here with the automation classes they serve; until then the module exports nothing but its
// string table.
#pragma once
