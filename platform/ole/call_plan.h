// What a late-bound call of one interface function needs that does not change from call to
// call: how each parameter's value travels, which parameters a caller gives, what the call
// through the function table is told of each argument and of the result, and the machine
// description of the call (libffi's call interface), prepared once when the type library is
// read. Internal to the platform library.
#pragma once

#include <ffi.h>

#include <vector>

#include "platform/ole/typelib_data.h"

namespace platform::tlb {

// How a parameter's value travels: its automation type, whether the function takes a pointer
// to it, and the interface asked for when it is an interface.
struct Shape {
    VARTYPE vt = VT_EMPTY;
    bool byRef = false;
    const IID* iid = nullptr;
    bool ok = false;
};

struct CallPlan {
    CallPlan(const Library& lib, const Func& func);
    CallPlan(const CallPlan&) = delete; // the call interface points into the plan
    CallPlan& operator=(const CallPlan&) = delete;

    std::vector<Shape> shapes;   // each parameter's
    std::vector<size_t> formals; // the parameters a caller gives (all but result and locale)
    std::vector<VARTYPE> types;  // what DispCallFunc is told of each argument
    HRESULT returnCheck = S_OK;  // DISP_E_BADVARTYPE for a result that cannot be returned
    VARTYPE returnType = VT_HRESULT;
    // The prepared call; when it could not be prepared the call goes through DispCallFunc,
    // which gives the reason.
    bool prepared = false;
    // The function takes nothing from a caller and at most a result parameter (a property get or
    // a method without arguments): a call without arguments takes a shorter path.
    bool resultOnly = false;
    long retval = -1; // the result parameter's position
    // The function returns an HRESULT and takes nothing but the instance and at most the address
    // of its result: the shape of nearly every property get and argument-free method, called
    // directly through the table instead of through libffi.
    bool direct = false;
    std::vector<ffi_type*> machineTypes; // the instance, then each argument
    ffi_cif cif{};
};

// Sorts the members of every interface by id for the call's look-up and prepares each
// function's plan. Called once on a library that has been read and checked whole.
void PrepareCalls(Library& lib);

} // namespace platform::tlb

namespace platform::ole {

// The machine type of a value of `vt`, or nullptr for a type that cannot be passed.
ffi_type* MachineType(VARTYPE vt);
// Drops the thread's error information, as SetErrorInfo(0, nullptr) does, before a call whose
// failure is to report only what the called function leaves.
void ResetErrorInfo();
// Calls the function at `vtableOffset` of the instance's table through a prepared call
// interface whose first argument is the instance, and stores its result as DispCallFunc does.
void CallPrepared(const ffi_cif& cif, void* instance, ULONG_PTR vtableOffset, VARTYPE returnType,
                  UINT argCount, const VARTYPE* argTypes, VARIANTARG** args, VARIANT* result);

} // namespace platform::ole
