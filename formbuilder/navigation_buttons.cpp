// The New, Update and Delete buttons of an entity shown as single fields, with the click code that
// calls the runtime routines on the entity's data control. A grid entity leaves them to its grid.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/grid_visualizer.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"

using formbuilder::AddCode;

namespace {

struct Button {
    std::unique_ptr<CCtrlDesc> control;
    std::unique_ptr<CCtrlPosItem> item;
};

// One button named "cmd", the entity name and the caption, numbered by the form, in column 2:
// 0; 1 when a name or property cannot be added; an initialisation's status.
unsigned MakeButton(CFormDesc* form, const std::string& entity, const char* caption,
                    Button* button) {
    button->control.reset(new (std::nothrow) CCtrlDesc);
    button->item.reset(new (std::nothrow) CCtrlPosItem);
    if (!button->control || !button->item) return 1;
    if (const unsigned status =
            button->control->Init("CommandButton", form->GetVersion(), form, nullptr);
        status != 0)
        return status;
    const std::string name = "cmd" + entity + caption;
    if (button->control->SetCtrlName(name.c_str()) != 0 ||
        button->control->AddProperty(formbuilder::TextValue(name.c_str()), "Name",
                                     CTRLPROP_FRONT) != 0)
        return 1;
    button->control->SetCtrlHandle(
        reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
    if (button->control->AddProperty(
            formbuilder::ShortValue(static_cast<short>(form->GetCurrTabIndex())), "TabIndex",
            CTRLPROP_FRONT) != 0)
        return 1;
    if (const int status = button->item->Init(button->control.get(), 0, 0, 0); status != 0)
        return static_cast<unsigned>(status);
    button->item->SetColumn(2);
    return 0;
}

// 0, or 1 when a property cannot be added.
unsigned SizeAndCaption(CCtrlDesc* button, const char* caption) {
    if (button->AddProperty(formbuilder::SingleValue(400.0f), "Height", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::SingleValue(1100.0f), "Width", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::TextValue(caption), "Caption", CTRLPROP_FRONT) != 0)
        return 1;
    return 0;
}

} // namespace

unsigned CEntityDesc::AddDataNavigationButtons() try {
    if (m_bGrid) {
        // The grid's buttons fail the step only when they ran out of memory (1); a button group
        // that cannot be placed is such a failure too.
        if (m_pGridVisualizer && m_pGridVisualizer->AddDataNavigationButtons(m_pButtonGroup) == 1)
            return 1;
        if (!m_bButtonsPlaced) {
            if (m_pCtrlGroup->AddItem(m_pButtonGroup) != 0) return 1;
            m_bButtonsPlaced = true;
        }
        return 0;
    }
    CFormDesc* form = GetFormDesc();
    if (!form || !m_pCtrlGroup || !m_pButtonGroup) return 4;
    const std::string entity = GetEntityName() ? GetEntityName() : "";
    const std::string data = "ds" + entity;
    CCtrlDesc* focus = FindFirstFocusCtrl(m_pCtrlGroup);
    const std::string focusName = focus && focus->GetCtrlName() ? focus->GetCtrlName() : "";

    static const char* const kCaptions[] = {"New", "Update", "Delete"};
    Button buttons[3];
    for (int i = 0; i < 3; ++i) {
        if (const unsigned status = MakeButton(form, entity, kCaptions[i], &buttons[i]);
            status != 0)
            return status;
        CEventDesc* click = buttons[i].control->GetEvent("Click");
        if (!click) return 3;
        // Click code that cannot be added fails the step (1) instead of leaving a button that
        // does nothing.
        std::string code;
        int added = 0;
        switch (i) {
        case 0:
            code = "\tkd_NewButton Me, " + data + ", nNoRepos, b" + entity + "UpdateFailed\r\n" +
                   "\tIf Not b" + entity + "UpdateFailed Then\r\n";
            if (focus) code += "\t\t" + focusName + ".SetFocus\r\n";
            added = AddCode(click, code, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND);
            if (added == 0)
                added = AddCode(click, "\t\t" + entity + "_SetToScreen\r\n\tEnd If\r\n", 0, 2,
                                SUBEVENT_LAST, SUBEVENT_APPEND);
            break;
        case 1:
            code = "\tIf " + data + ".EditMode = dbEditAdd Then\r\n" + "\t\tb" + entity +
                   "Bind = True\r\n" + "\tEnd If\r\n" + "\tIf " + data +
                   ".EditMode <> dbEditNone Then\r\n" + "\t\tkd_DS_Update Me, " + data +
                   ", nNoRepos, b" + entity + "UpdateFailed\r\n" + "\t\tIf Not b" + entity +
                   "UpdateFailed Then " + entity + "_SetToScreen\r\n" + "\tEnd If\r\n";
            added = AddCode(click, code, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND);
            break;
        default:
            code = "\t" + entity + "_Reset\r\n" + "\tkd_DeleteButton " + data + "\r\n";
            if (focus)
                code +=
                    "\t" + focusName + ".SetFocus    'set focus to first field of datasource\r\n";
            added = AddCode(click, code, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND);
            break;
        }
        if (added != 0) return 1;
        if (SizeAndCaption(buttons[i].control.get(), kCaptions[i]) != 0) return 1;
    }

    // A button the form would refuse (a handle another control holds) fails the step as the
    // Part's failures do: every button and item goes and nothing is added to the groups (2).
    for (Button& button : buttons)
        if (form->GetCtrl(button.control->GetCtrlHandle())) return 2;
    // Items and buttons are entered together; one that cannot be entered takes the others out
    // again, so that the groups and the form are as they were (1).
    int entered = 0;
    int status = 0;
    for (; entered < 3; ++entered) {
        Button& button = buttons[entered];
        if ((status = m_pButtonGroup->AddItem(button.item.get())) != 0) break;
        if ((status = form->SetCtrl(button.control.get())) != 0) {
            m_pButtonGroup->RemoveItem(button.item.get());
            break;
        }
    }
    if (status == 0 && !m_bButtonsPlaced) {
        if ((status = m_pCtrlGroup->AddItem(m_pButtonGroup)) == 0) m_bButtonsPlaced = true;
    }
    if (status != 0) {
        for (int i = 0; i < entered; ++i) {
            m_pButtonGroup->RemoveItem(buttons[i].item.get());
            form->RemoveCtrl(buttons[i].control.release());
        }
        return status == 2 ? 2 : 1;
    }
    for (Button& button : buttons) {
        button.control.release();
        button.item.release();
    }
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}
