// The library's entry point: the review of update scripts under the library's own module state.
#include <iterator>

#include "changemgr/changemgr.h"
#include "changemgr/module_state.h"
#include "changemgr/review_session.h"
#include "platform/win/module.h"

extern "C" KDMURC QV_UpdateScripts(HWND hwndHost, HQVOBJ repository, HQVOBJ sourceObject,
                                   HQVOBJ object, const char* localFile, const char* helpFile,
                                   QVDISPLAYLIST* firstScript, QVDISPLAYLIST* secondScript,
                                   HQVSCRIPT updateScript, HQVSCRIPT opposingUpdateScript,
                                   const char* title, long, long, unsigned long cancelFlags,
                                   int dependentObjectsExist, int namesExist,
                                   QVTOGGLEPROC onScriptToggled, QVSAVELOCALPROC onSaveLocal) {
    AFX_MODULE_STATE* caller = AfxGetModuleState();
    AFX_MANAGE_STATE(ScriptEditorModuleState());
    ScriptEditorApp().m_pCallerState = caller;
    ReviewArguments a;
    a.hwndHost = hwndHost;
    a.repository = repository;
    a.sourceObject = sourceObject;
    a.object = object;
    a.localFile = localFile;
    a.helpFile = helpFile;
    a.firstScript = firstScript;
    a.secondScript = secondScript;
    a.updateScript = updateScript;
    a.opposingUpdateScript = opposingUpdateScript;
    a.title = title;
    a.cancelFlags = cancelFlags;
    a.dependentObjectsExist = dependentObjectsExist;
    a.namesExist = namesExist;
    a.onScriptToggled = onScriptToggled;
    a.onSaveLocal = onSaveLocal;
    return RunScriptReview(a);
}

namespace {

// The entry point is exported by name, so that a host may also find it at run time.
const platform::ModuleExport kExports[] = {
    {0, "QV_UpdateScripts", reinterpret_cast<FARPROC>(&QV_UpdateScripts)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
