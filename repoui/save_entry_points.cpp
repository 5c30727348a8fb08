// The confirmation entry points. Rules: save_entry_points.h.
#include "repoui/save_entry_points.h"

#include "objmodel/qvobject.h"
#include "repoui/confirm_save_dialog.h"
#include "repoui/save_ids.h"

extern "C" int QVCllbckDoConfirmSaveDlg(HQVOBJ object, CWnd* parent) {
    CQVConfirmServerSaveDlg dialog(object, parent);
    return static_cast<int>(dialog.DoModal());
}

extern "C" int QVCllbckConfirmSaveCallback(uint32_t objectId, HWND) {
    CQVObject* object = CQVObject::Deref(objectId, 0xFFFF);
    CQVObject* library = object ? object->GetLibrary() : nullptr;
    if (!library) return 2;
    const int result = QVCllbckDoConfirmSaveDlg(library->GetHandle(), nullptr);
    // Only OK confirms the save; a dialog that could not run (-1) does not.
    return result == IDOK || result == IDC_QVSAVE_ARCHIVE ? 1 : 2;
}
