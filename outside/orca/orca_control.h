// The stand-in's side door for tests (library `orcacontrol`, shared by the three modules): the
// log of the calls the modules received, and switches that make them misbehave the ways a
// client must survive. A module is named by its key: "pborc040", "pborc050" or "pborc60"; an
// empty module name means every module.
//
// - ForceResult: every later call of that function returns the given result without doing
//   anything (PBORCA_SessionOpen returns no session, PBORCA_SessionClose just returns), e.g. -2,
//   which a client takes as success for the two session-setting calls and as failure elsewhere.
// - WithoutExport: the module, when it is next loaded, does not export that function.
// - RefuseLoad: the module, when it is next loaded, refuses to start, so LoadLibrary fails.
// The last two act when a module is loaded: set them before the client loads it.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace orca {

// Clears the log and every switch.
SUITE_EXPORT void ResetControl();

// One line per call: "<module> <function>(<arguments>) = <result>", the arguments being the
// library names, entry names, types, lengths and sizes passed (never buffers or sources).
SUITE_EXPORT std::vector<std::string> CallLog();

SUITE_EXPORT void ForceResult(const std::string& module, const std::string& function, int result);
SUITE_EXPORT void WithoutExport(const std::string& module, const std::string& function);
SUITE_EXPORT void RefuseLoad(const std::string& module, bool refuse = true);

// Writes a library file holding one application entry, as the application library that
// compiling needs ("dadivizi.doz" holding "kadmoapp"). False when it cannot be written.
SUITE_EXPORT bool WriteApplicationLibrary(const std::string& path,
                                          const std::string& applicationName);

// How many times the modules read and parsed a library file since ResetControl (a call whose
// library file is unchanged since an earlier one does not).
SUITE_EXPORT size_t LibraryParses();

// Used by the modules.
SUITE_EXPORT void LogCall(const std::string& line);
SUITE_EXPORT void CountLibraryParse();
SUITE_EXPORT bool ForcedResult(const std::string& module, const std::string& function, int* result);
SUITE_EXPORT bool ExportWithheld(const std::string& module, const std::string& function);
SUITE_EXPORT bool LoadRefused(const std::string& module);

} // namespace orca
