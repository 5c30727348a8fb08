// The base of the visualizers of one attribute. It makes what all attribute kinds share: the
// control base name (the entity's label and the attribute's physical name made fit for a Visual
// Basic name, compressed when the entity's column names are long, at most 17 characters), the
// attribute's required setting, the prompt label in column 0 of the visualizer's group, and the
// code that copies a migrated key from the parent's current row into a new record. The kinds
// name their controls with a prefix and the base name, and follow one scheme to make them
// (PrepareControl, PlaceControl).
#pragma once

#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>

#include "formbuilder/form_desc.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/visualizer.h"

class CAttribDesc;
class CCtrlDesc;
class CCtrlPosItem;
class CEntityDesc;
class CFormDesc;

// The longest control base name.
#define BASE_NAME_LENGTH 17

class SUITE_EXPORT CAttribVisualizer : public CVisualizer {
  public:
    CAttribVisualizer() = default;
    // Frees the base name.
    ~CAttribVisualizer() override;

    // Makes the base name and reads the required setting: 0; 1 out of memory; 2 no PHYSICAL_NAME
    // or no REQUIRED property (the visualizer is then left without a base name). A base name that
    // another attribute of the form has already taken gets a number at its end.
    int CreateControls() override;
    // Writes the migration of the attribute's key from the parent's current row into the
    // entity's "_MigrateKeys" procedure, called from the New button: 0; 1 out of memory; 2 a
    // physical name is missing; 3 no New button or no Click event on it; 5 the procedure cannot
    // be made.
    int DoForeignKey(CDataCtrl* parentData, CAttribDesc* parentAttribute) override;

    // The prompt label in column 0: 0; 1 out of memory; 2 no prompt text; the label's
    // initialisation status. Nothing of a failed label stays in the group or the form.
    int CreateLabel();

    const char* GetBaseName() const { return m_pszBaseName; }
    CAttribDesc* GetAttribDesc() const;
    CEntityDesc* GetEntityDesc() const;
    CFormDesc* GetFormDesc() const;

  protected:
    // The kinds' scheme, for a control initialised by the kind: its layout item in column 1, the
    // name (prefix and base name), the entity's data control, the display properties, the label
    // when the attribute has a prompt, the control handle and, with withTabIndex, the next tab
    // index. The item is kept in *item; 0 or the item's initialisation status.
    int PrepareControl(CCtrlDesc* control, const char* prefix, bool withTabIndex,
                       std::unique_ptr<CCtrlPosItem>* item);
    // Adds the item to the group and the control to the form, which owns it from then on: 0, or
    // the form's refusal (then nothing is added and both stay the caller's).
    int PlaceControl(std::unique_ptr<CCtrlDesc>& control, std::unique_ptr<CCtrlPosItem>& item);
    // The whole scheme for a kind of one control of class T: made (1 when memory runs out),
    // initialised for the form's version (its status), prepared under the prefix, handed to
    // `setup` (if given) before it is placed, then placed. 0 or the first failing status.
    template <class T, class Setup = std::nullptr_t>
    int MakeAndPlaceControl(const char* prefix, bool withTabIndex, Setup setup = nullptr) {
        CFormDesc* form = GetFormDesc();
        auto made = std::unique_ptr<T>(new (std::nothrow) T);
        if (!made) return 1;
        if (const unsigned status = made->Init(form ? form->GetVersion() : 0, form, this);
            status != 0)
            return static_cast<int>(status);
        T* kind = made.get();
        std::unique_ptr<CCtrlDesc> control{made.release()};
        std::unique_ptr<CCtrlPosItem> item;
        if (const int status = PrepareControl(kind, prefix, withTabIndex, &item); status != 0)
            return status;
        if constexpr (!std::is_same_v<Setup, std::nullptr_t>) setup(kind);
        return PlaceControl(control, item);
    }

    // Binds the first control of the group of one of the classes (from the tail when fromTail)
    // to the entity's data control and the attribute's physical name: 0; 4 no item list; 5 no
    // such control; 2 no physical name; of the binding's own status an out of memory (1: code
    // that could not be added) is passed on, and with passOnBinding every nonzero status.
    int BindControlOfClass(std::initializer_list<const char*> classes, bool fromTail = false,
                           bool passOnBinding = false);

    char* m_pszBaseName = nullptr;

  private:
    bool BaseNameTaken(const char* name) const;
};
