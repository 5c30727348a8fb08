// The forms generator's exported entry points. An environment's add-in registers its client
// adapter for its process (RegisterClient) and unregisters it before deleting it
// (UnRegisterClient); a client that describes forms that already exist registers each form object
// (RegisterObj), and objects of the same form window share one form descriptor that lives while
// one of them is registered.
//
// Everything runs on the caller's thread; nothing is locked. Results are those given at each
// call; none throws.
#pragma once

#include "platform/ole/oleauto.h"
#include "platform/win/types.h"

class CClntDesc;
class CCtrlDesc;
class CFormDesc;

extern "C" {
// Registers a client adapter for its process (CClntDesc::GetProcess): makes its data reader and
// stores the visualizer factory of its version. 1 when registered; 0 for a null client, a version
// other than 3 or 4, a version-3 client (which keeps its factory but is not filed), or when memory
// fails. A process that already has a client keeps it, and the call still gives 1.
SUITE_EXPORT int WINAPI RegisterClient(CClntDesc* client);
// Destroys the data reader of the process's client and forgets the client (which its owner then
// deletes): 1, 0 when the process has no client.
SUITE_EXPORT int WINAPI UnRegisterClient(HANDLE process);

// Generates one form from the running data modeller's model with the client registered for this
// process: the form wizard runs over the parent window, the user names the form, and the form is
// built inside the client (when it builds forms itself) or written as form text to its file, for
// the Visual Basic version given. 0 when the form was written or the user cancelled the naming;
// 4 the wizard was not completed; 5 no client for this process; 1 out of memory; 3 no Load event
// or no timer; otherwise the failing step's status, also the writer's (after telling the user).
SUITE_EXPORT int WINAPI DoForwardEngineering(HWND parent, unsigned short version);

// Registers a form object of an existing form: 1 for version 3 or 4; 0 when the object is
// registered already, the object or window is null, or memory fails (nothing is kept then), and
// also for another version (the object then stays registered).
SUITE_EXPORT int WINAPI RegisterObj(void* formObject, HWND formWindow, HANDLE process,
                                    unsigned short version, DWORD callerValue);
// 1 when the object was registered and is not now; 0 when it was not registered.
SUITE_EXPORT int WINAPI UnRegisterObj(void* formObject);
// Nonzero when the object is registered.
SUITE_EXPORT int WINAPI IsObjRegistered(void* formObject);
// The number of registered objects of the form window, 0 when none.
SUITE_EXPORT unsigned short WINAPI GetFormRefCount(HWND formWindow);

// Opens the reverse-engineering dialog over the environment's window (class "OFEDT") with the
// registered forms of the window's version, the form's first registered object passed to it, and
// answers its end code (1 OK or "Smart RE", 0 Cancel). When the dialog is open already it only
// shows that form: 1. 0 when the window's form is not registered or the environment has no
// window.
SUITE_EXPORT short WINAPI DoReverseEngineering(HWND formWindow);

// Reverse-engineering callbacks: a client describes the controls of a form being read back.
// AddDataControl enters a new data control of the form; AddControl a new control of the form
// (parentIsForm nonzero) or a new child of a container control. Both store the control through
// the out argument: 0; 1 out of memory; 2 a null argument or a client handle another control of
// the form holds already; the status of the control's initialisation.
SUITE_EXPORT int WINAPI AddDataControl(CFormDesc* form, char* className, unsigned short version,
                                       void* handle, CCtrlDesc** control);
SUITE_EXPORT int WINAPI AddControl(void* parent, int parentIsForm, char* className,
                                   unsigned short version, void* handle, CCtrlDesc** control);
// Adds or replaces a property of the control (at the front): 0, 1 out of memory, 2 no control.
SUITE_EXPORT int WINAPI AddProperty(CCtrlDesc* control, VARIANT value, char* name);
// Names the control: 0, 2 no control. Sets its client handle: 0.
SUITE_EXPORT int WINAPI SetControlName(CCtrlDesc* control, char* name);
SUITE_EXPORT int WINAPI SetControlHandle(CCtrlDesc* control, void* handle);

// The visualizer factories for Visual Basic 3 and 4 clients: make the visualizer of a kind (an
// attribute's edit style, or 3 for an entity grid) for a model object and return its status.
// The Visual Basic 3 factory has the C calling convention and is exported by its plain name; the
// Visual Basic 4 factory is a stdcall entry point like the others.
SUITE_EXPORT UINT AllocateVB3Visualizer(int kind, void* object);
SUITE_EXPORT UINT WINAPI AllocateVB4Visualizer(int kind, void* object);
}

// The client registered for a process, null when none.
SUITE_EXPORT CClntDesc* FindClientOfProcess(HANDLE process);
// The form descriptor of a registered form window, null when none.
SUITE_EXPORT CFormDesc* FindFormOfWindow(HWND formWindow);
