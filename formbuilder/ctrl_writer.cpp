// The two ways a control is written: as a block of form text with its event procedures, and
// through the client adapter.
#include <memory>
#include <new>

#include "formbuilder/client_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/property_lines.h"
#include "modelapi/variant_helpers.h"

namespace {

using formbuilder::AppendTabs;

// Calls the action for each active child of the container, in the order added.
template <typename Action> void ForEachActiveChild(const CPtrList* children, Action action) {
    if (!children) return;
    for (POSITION pos = children->GetHeadPosition(); pos;) {
        auto* element = static_cast<CHILDCTRLDESC*>(children->GetNext(pos));
        if (element->active && element->child) action(element->child);
    }
}

} // namespace

int CCtrlDesc::WriteCtrlToFile(CString& text, int indent) try {
    AppendTabs(text, indent);
    text += "Begin ";
    text += m_pszClassName ? m_pszClassName : "";
    text += ' ';
    text += GetCtrlName() ? GetCtrlName() : "";
    text += "\r\n";

    formbuilder::AppendPropertyLines(text, m_pProperties, FMTID_CONTROL, indent + 1);

    ForEachActiveChild(m_pGroupList, [&](CCtrlDesc* child) {
        if (child->WriteCtrlToFile(text, indent + 1) != 0) throw std::bad_alloc();
        AppendTabs(text, indent + 1);
        text += "End\r\n";
    });
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CCtrlDesc::WriteEventsToFile(CString& text, int indent) try {
    if (m_pEvents) {
        for (POSITION pos = m_pEvents->GetStartPosition(); pos;) {
            CString name;
            void* value = nullptr;
            m_pEvents->GetNextAssoc(pos, name, value);
            auto* event = static_cast<CEventDesc*>(value);
            text += "Sub ";
            text += GetCtrlName() ? GetCtrlName() : "";
            text += '_';
            text += event->GetEventName();
            text += '(';
            if (event->GetParameters()) text += event->GetParameters();
            text += ")\r\n";
            if (event->GetDeclarations()) {
                text += "' Kadmo Generated Declarations\r\n";
                text += event->GetDeclarations();
                text += "\r\n";
            }
            // Code that cannot be assembled must not leave an event procedure without it.
            if (event->PrepareEventCode() != 0) throw std::bad_alloc();
            // The marker stands also before empty code, as in the form's procedures and events.
            if (event->GetEventCode()) {
                text += "' Kadmo Generated Code Section\r\n";
                text += event->GetEventCode();
            }
            text += "End Sub\r\n\r\n";
        }
    }
    ForEachActiveChild(m_pGroupList, [&](CCtrlDesc* child) {
        if (child->WriteEventsToFile(text, indent) != 0) throw std::bad_alloc();
    });
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CCtrlDesc::GenerateCtrl(void* form, void** control, void* container) {
    CClntDesc* client = m_pForm ? m_pForm->GetClntDesc() : nullptr;
    if (!client) return 4;
    void* handle = nullptr;
    if (const UINT status = client->GenerateCtrl(m_pszClassName, &handle, form, container);
        status != 0)
        return static_cast<int>(status);

    // From the tail: the properties added at the back (newest first), then those added at the
    // front in the order they were first added.
    if (CHNPropertySection* section =
            m_pProperties ? m_pProperties->GetSection(FMTID_CONTROL) : nullptr) {
        for (HNPOSITION pos = section->Properties().GetTailPosition(); pos;) {
            auto* property = static_cast<CHNProperty*>(section->Properties().GetPrev(pos));
            std::unique_ptr<VARIANT> value{PropertyToVariant(property)};
            client->AddCtrlProperty(const_cast<char*>(property->GetName()), value.get(), handle);
        }
    }
    ForEachActiveChild(m_pGroupList, [&](CCtrlDesc* child) {
        void* childHandle = nullptr;
        child->GenerateCtrl(form, &childHandle, handle);
    });
    if (control) *control = handle;
    return 0;
}
