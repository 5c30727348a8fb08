// The callbacks through which a client describes the controls of an existing form while the
// generator reads the form back (CFormDesc::ReadFormCtrls).
#include <memory>
#include <new>

#include "formbuilder/builder_app.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/formbuilder.h"

namespace {

// A plain control descriptor of the class for the form, with its client handle; null with the
// status when it cannot be made.
std::unique_ptr<CCtrlDesc> MakeControl(CFormDesc* form, char* className, unsigned short version,
                                       void* handle, int* status) {
    auto control = std::unique_ptr<CCtrlDesc>(new (std::nothrow) CCtrlDesc);
    if (!control) {
        *status = 1;
        return nullptr;
    }
    // Init's own status goes back to the client unchanged, and the unique_ptr deletes the
    // descriptor that failed.
    if (const unsigned init = control->Init(className, version, form, nullptr); init != 0) {
        *status = static_cast<int>(init);
        return nullptr;
    }
    control->SetCtrlHandle(handle);
    *status = 0;
    return control;
}

} // namespace

extern "C" {

// *control is written only on success, so the client's variable keeps its old value on every error
// return.
int WINAPI AddDataControl(CFormDesc* form, char* className, unsigned short version, void* handle,
                          CCtrlDesc** control) {
    // Makes this library's MFC module state current until the function returns, since the call
    // comes from a client that may have its own.
    AFX_MANAGE_STATE(FormBuilderModuleState());
    if (!form || !control) return 2;
    int status = 0;
    std::unique_ptr<CCtrlDesc> made = MakeControl(form, className, version, handle, &status);
    if (!made) return status;
    // The form is given the bare pointer while made still owns the control, so a refusal deletes
    // it; release follows only after status 0.
    if (const int entered = form->SetDataCtrl(made.get()); entered != 0) return entered;
    *control = made.release();
    return 0;
}

// parentIsForm alone decides how the untyped parent is read: nonzero as a CFormDesc, zero as a
// CCtrlDesc acting as container. The flag must therefore match the pointer passed.
int WINAPI AddControl(void* parent, int parentIsForm, char* className, unsigned short version,
                      void* handle, CCtrlDesc** control) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    if (!parent || !control) return 2;
    auto* container = parentIsForm ? nullptr : static_cast<CCtrlDesc*>(parent);
    // A nested control belongs to the same form as its container.
    CFormDesc* form = parentIsForm ? static_cast<CFormDesc*>(parent) : container->GetFormDesc();
    int status = 0;
    std::unique_ptr<CCtrlDesc> made = MakeControl(form, className, version, handle, &status);
    if (!made) return status;
    if (parentIsForm) {
        if (!form) return 2;
        if (const int entered = form->SetCtrl(made.get()); entered != 0) return entered;
        *control = made.release();
        return 0;
    }
    auto element = std::unique_ptr<CHILDCTRLDESC>(new (std::nothrow)
                                                      CHILDCTRLDESC{2, 1, 0, 0xFFFF, made.get()});
    if (!element) return 1;
    // A container's first child needs a new list. It is held here until the append succeeds, so a
    // failure leaves the container without a list, as it was.
    std::unique_ptr<CPtrList> createdList;
    CPtrList* children = container->GetGroupList();
    if (!children) {
        createdList.reset(new (std::nothrow) CPtrList(10));
        if (!createdList) return 1;
        children = createdList.get();
    }
    try {
        children->AddTail(element.get());
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // Ownership moves only now that the entry is in the list. Any earlier return lets the smart
    // pointers free the control, the entry and a new list.
    if (createdList) container->SetGroupList(createdList.release());
    element.release();
    *control = made.release();
    return 0;
}

// The VARIANT travels by value and takes 16 bytes on a 32-bit stack; with two 4-byte pointers that
// gives the 24 in the exported name. Changing the signature would break that binding.
int WINAPI AddProperty(CCtrlDesc* control, VARIANT value, char* name) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    if (!control) return 2;
    return static_cast<int>(control->AddProperty(value, name, CTRLPROP_FRONT));
}

int WINAPI SetControlName(CCtrlDesc* control, char* name) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    if (!control) return 2;
    return control->SetCtrlName(name);
}

int WINAPI SetControlHandle(CCtrlDesc* control, void* handle) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    // A null control is ignored and still yields 0, unlike the other callbacks here, which return
    // 2.
    if (control) control->SetCtrlHandle(handle);
    return 0;
}

} // extern "C"
