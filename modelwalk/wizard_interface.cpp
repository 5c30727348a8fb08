// The wizard's exported calls: FW_Start and FW_Done, and the walks over the current result.
#include "modelwalk/modelwalk.h"
#include "modelwalk/modeller_connection.h"
#include "modelwalk/wizard_dialog.h"
#include "modelwalk/wizard_module.h"
#include "modelwalk/wizard_result.h"

namespace {

// Runs the wizard modally and then lets the caller walk what it produced. FW_Start drops the
// previous dialog, connects to the modeller and shows a new dialog; the result goes with the
// dialog, so pointers given out by the walks hold only until the next FW_Start or FW_Done. The
// walks store no position here: the caller hands back the last element, or a cursor for link
// attributes, and the place is found again from it. Entities, attributes and links each hand out a
// property list, which the property walk takes as its input.
void DeleteWizard() {
    WizardModule& module = Wizard();
    delete module.dialog; // and with it the result
    // Cleared so that a later call deletes a null pointer, which does nothing; FW_Start after
    // FW_Done takes this path.
    module.dialog = nullptr;
}

int RunWizard(HWND parent, int clientFlag) {
    CWnd* parentWindow = CWnd::FromHandle(parent);
    // The old dialog goes before the connection is tried, so a run that cannot connect leaves no
    // dialog behind.
    DeleteWizard();
    if (!modelwalk::ConnectToModeller(clientFlag, parent)) return FW_RESULT_CANCELLED;
    try {
        // Kept in the module rather than in a local variable, because the walks need the result
        // after FW_Start has returned.
        Wizard().dialog = new CWizardDialog(clientFlag, parentWindow);
        const INT_PTR result = Wizard().dialog->DoModal();
        if (result == IDOK) return FW_RESULT_OK;
        if (result == IDCANCEL) return FW_RESULT_CANCELLED;
        // Other codes pass through unchanged, such as the -1 DoModal gives when the dialog window
        // cannot be created.
        return static_cast<int>(result);
    } catch (CException* e) {
        // The dialog, when made, stays current: FW_Done frees it.
        e->Delete();
        return FW_RESULT_CANCELLED;
    }
}

CWizardResult* Result() {
    return Wizard().result;
}

// The element after `current` in the array, or nullptr when it is not there or is the last.
CObject* After(const CObArray& array, const CObject* current) {
    // Stopping at i + 1 keeps the read inside the array: with 3 elements, i takes 0 and 1, and a
    // match at 1 returns element 2.
    for (int i = 0; i + 1 < array.GetSize(); ++i)
        if (array.GetAt(i) == current) return array.GetAt(i + 1);
    return nullptr;
}

// Each output pointer may be null and is then skipped. Without a record the others are reset,
// pointers to null and the value to 0, so the end of a walk leaves no data of the previous
// property.
int DeliverProperty(CWizardProperty* record, CWizardProperty** property, char** group, char** name,
                    char** type, int* value, char** text) {
    if (property) *property = record;
    if (group) *group = record ? record->Group() : nullptr;
    if (name) *name = record ? record->Name() : nullptr;
    if (type) *type = record ? record->TypePointer() : nullptr;
    if (value) *value = record ? static_cast<int>(record->Value()) : 0;
    if (text) *text = record ? record->Text() : nullptr;
    return record ? FW_DELIVERED : FW_NONE;
}

} // namespace

int WINAPI FW_Start(HWND parent, int clientFlag) {
    // MFC must look up resources and handle maps in the wizard's own module state; the macro
    // restores the caller's state on return.
    AFX_MANAGE_STATE(WizardModuleState());
    // CWnd::FromHandle may return a temporary object that MFC deletes in idle time. The lock keeps
    // it alive as the dialog's parent through the modal loop.
    AfxLockTempMaps();
    const int result = RunWizard(parent, clientFlag);
    AfxUnlockTempMaps();
    return result;
}

void WINAPI FW_Done() {
    AFX_MANAGE_STATE(WizardModuleState());
    DeleteWizard();
    modelwalk::DisconnectFromModeller();
}

// ---- Entities -------------------------------------------------------------------------------

int WINAPI FW_GetFirstEntity(CWizardEntity** entity, CWizardPropertyList** list) {
    if (!entity) return FW_NONE;
    *entity = nullptr;
    if (!Result() || Result()->Instances().Instances().GetSize() == 0) return FW_NONE;
    *entity = static_cast<CWizardEntity*>(Result()->Instances().Instances().GetAt(0));
    // The list is written only on delivery; after FW_NONE it keeps the caller's value.
    if (list) *list = &(*entity)->Properties();
    return FW_DELIVERED;
}

int WINAPI FW_GetNextEntity(CWizardEntity** entity, CWizardPropertyList** list) {
    if (!entity) return FW_NONE;
    // *entity is input and output: its address is compared with the elements, not followed, and an
    // unknown one ends the walk with null.
    CObject* next = Result() ? After(Result()->Instances().Instances(), *entity) : nullptr;
    *entity = static_cast<CWizardEntity*>(next);
    if (!next) return FW_NONE;
    if (list) *list = &(*entity)->Properties();
    return FW_DELIVERED;
}

// ---- Attributes -----------------------------------------------------------------------------

namespace {
// Only instances of the current result are walked: anything else is not the wizard's.
bool IsCurrentInstance(const CWizardEntity* entity) {
    if (!entity || !Result()) return false;
    const CObArray& instances = Result()->Instances().Instances();
    // The address is matched before a caller follows the pointer, so the attribute walks read only
    // instances that the result still holds.
    for (int i = 0; i < instances.GetSize(); ++i)
        if (instances.GetAt(i) == entity) return true;
    return false;
}
} // namespace

int WINAPI FW_GetFirstAttribute(CWizardEntity* entity, CWizardAttribute** attribute,
                                CWizardPropertyList** list) {
    if (!attribute) return FW_NONE;
    *attribute = nullptr;
    if (!IsCurrentInstance(entity) || entity->ChosenAttributes().GetSize() == 0) return FW_NONE;
    *attribute = static_cast<CWizardAttribute*>(entity->ChosenAttributes().GetAt(0));
    if (list) *list = &(*attribute)->Properties();
    return FW_DELIVERED;
}

int WINAPI FW_GetNextAttribute(CWizardEntity* entity, CWizardAttribute** attribute,
                               CWizardPropertyList** list) {
    if (!attribute) return FW_NONE;
    CObject* next =
        IsCurrentInstance(entity) ? After(entity->ChosenAttributes(), *attribute) : nullptr;
    *attribute = static_cast<CWizardAttribute*>(next);
    if (!next) return FW_NONE;
    if (list) *list = &(*attribute)->Properties();
    return FW_DELIVERED;
}

// ---- Links ----------------------------------------------------------------------------------

int WINAPI FW_GetFirstLink(CWizardLink** link, CWizardPropertyList** list) {
    if (!link) return FW_NONE;
    *link = nullptr;
    // Unlike the entity and attribute walks, the link walks also reset the list when there is no
    // link.
    if (list) *list = nullptr;
    if (!Result() || Result()->Links().GetSize() == 0) return FW_NONE;
    *link = static_cast<CWizardLink*>(Result()->Links().GetAt(0));
    if (list) *list = &(*link)->Properties();
    return FW_DELIVERED;
}

int WINAPI FW_GetNextLink(CWizardLink** link, CWizardPropertyList** list) {
    if (!link) return FW_NONE;
    CObject* next = Result() ? After(Result()->Links(), *link) : nullptr;
    *link = static_cast<CWizardLink*>(next);
    if (list) *list = next ? &(*link)->Properties() : nullptr;
    return next ? FW_DELIVERED : FW_NONE;
}

int WINAPI FW_GetFirstLinkAttrib(CWizardLink* link, int* cursor, int* attributeId) {
    if (!link || !cursor || !attributeId || link->AttributeIds().GetSize() == 0) return FW_NONE;
    *cursor = 0;
    *attributeId = static_cast<int>(link->AttributeIds().GetAt(0));
    return FW_DELIVERED;
}

int WINAPI FW_GetNextLinkAttrib(CWizardLink* link, int* cursor, int* attributeId) {
    if (!link || !cursor || !attributeId) return FW_NONE;
    // The cursor is the index of the last id delivered. With two ids it goes 0, 1; the next call
    // finds 2 out of range and leaves it at 1, so repeating that call gives FW_NONE again.
    const int next = *cursor + 1;
    if (next < 0 || next >= link->AttributeIds().GetSize()) return FW_NONE;
    *attributeId = static_cast<int>(link->AttributeIds().GetAt(next));
    *cursor = next;
    return FW_DELIVERED;
}

// ---- Properties -----------------------------------------------------------------------------

int WINAPI FW_GetFirstProperty(CWizardPropertyList* list, CWizardProperty** property, char** group,
                               char** name, char** type, int* value, char** text) {
    CWizardProperty* record = list ? list->GetAt(0) : nullptr;
    return DeliverProperty(record, property, group, name, type, value, text);
}

int WINAPI FW_GetNextProperty(CWizardPropertyList* list, CWizardProperty** property, char** group,
                              char** name, char** type, int* value, char** text) {
    CWizardProperty* record = nullptr;
    // Here property is required, since it carries the position; without it the outputs are reset
    // and FW_NONE is returned.
    if (list && property) {
        const int at = list->IndexOf(*property);
        // Without this test an index of -1 would become GetAt(0) and start the walk again from the
        // first property.
        if (at >= 0) record = list->GetAt(at + 1);
    }
    return DeliverProperty(record, property, group, name, type, value, text);
}
