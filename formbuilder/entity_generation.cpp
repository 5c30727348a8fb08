// The form-level steps that turn the chosen model parts into controls and code: the refresh timer
// in the layout, the valid-value lists as arrays of list items, the generation of each entity with
// the layout of its group (and the removal of an entity that fails), and the form's Close button.
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "formbuilder/builder_app.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/timer_ctrl.h"
#include "platform/win/msgbox.h"
#include "platform/win/winuser.h"

using formbuilder::AddCode;

namespace {

// A copy of the events of one name-keyed map, to put back later.
class EventMapCopy {
  public:
    // False when memory runs out.
    bool Take(CMapStringToPtr* map) {
        // Each call rebuilds the copy from nothing. A null map counts as an empty one: the result
        // is true and no event is held.
        m_events.clear();
        if (!map) return true;
        try {
            POSITION pos = map->GetStartPosition();
            while (pos) {
                CString name;
                void* value = nullptr;
                map->GetNextAssoc(pos, name, value);
                // CopyFrom copies the event's texts and sub-events in depth, so code added to the
                // form's event later does not reach the copy.
                auto copy = std::make_unique<CEventDesc>();
                if (copy->CopyFrom(*static_cast<CEventDesc*>(value)) != 0) return false;
                m_events.emplace_back(static_cast<const char*>(name), std::move(copy));
            }
        } catch (...) {
            return false;
        }
        return true;
    }
    // The map's events become the copies again; events made since are destroyed.
    void Restore(CMapStringToPtr* map) const {
        if (!map) return;
        // Names without a copy are only collected during this walk, because removing a key while
        // GetNextAssoc walks the map would disturb the position. An event that has a copy keeps
        // its object and only gets its old content back, so pointers to it stay valid. If the map
        // held Load and now holds Load and Click, Load is rewritten and Click is deleted.
        std::vector<CString> made;
        POSITION pos = map->GetStartPosition();
        while (pos) {
            CString name;
            void* value = nullptr;
            map->GetNextAssoc(pos, name, value);
            const Entry* kept = Find(static_cast<const char*>(name));
            auto* event = static_cast<CEventDesc*>(value);
            // A copy that cannot be put back leaves the event as it stands.
            if (kept)
                event->CopyFrom(*kept->second);
            else
                made.push_back(name);
        }
        // The map stores plain pointers and RemoveKey frees only the entry, so the event itself
        // has to be deleted through the value looked up just before.
        for (const CString& name : made) {
            void* value = nullptr;
            if (map->Lookup(name, value)) {
                map->RemoveKey(name);
                delete static_cast<CEventDesc*>(value);
            }
        }
    }

  private:
    using Entry = std::pair<std::string, std::unique_ptr<CEventDesc>>;
    const Entry* Find(const std::string& name) const {
        for (const Entry& entry : m_events)
            if (entry.first == name) return &entry;
        return nullptr;
    }
    // Owns the copies. They live as long as the snapshot or until the next Take.
    std::vector<Entry> m_events;
};

// Removes and destroys every control of the list that the set does not hold.
void RemoveControlsNotIn(CFormDesc* form, const std::set<CCtrlDesc*>& kept) {
    CPtrList* controls = form->GetCtrlMap();
    if (!controls) return;
    // The added controls are gathered before the first one is removed, since RemoveCtrl changes
    // the list that this loop walks.
    std::vector<CCtrlDesc*> added;
    for (POSITION pos = controls->GetHeadPosition(); pos;) {
        auto* control = static_cast<CCtrlDesc*>(controls->GetNext(pos));
        if (!kept.count(control)) added.push_back(control);
    }
    for (CCtrlDesc* control : added)
        form->RemoveCtrl(control);
}

// Unlinks and frees the links of the list that lead to the entity.
void UnlinkEntity(CPtrList* links, const CEntity* entity) {
    if (!links) return;
    for (POSITION pos = links->GetHeadPosition(); pos;) {
        // GetNext moves pos on before the link is examined, so the node is remembered here.
        // Removing that node leaves pos on one that is still in the list.
        const POSITION here = pos;
        auto* link = static_cast<ENTITYLINK*>(links->GetNext(pos));
        if (link->entity != entity) continue;
        links->RemoveAt(here);
        delete link;
    }
}

} // namespace

// What the form holds before an entity is generated: its code (events, procedures, module-level
// declarations, the timer's events, whether the window-style variable is declared) and its
// controls. Everything an entity adds beyond it is the entity's, and goes with it.
class CFormDesc::FormCodeSnapshot {
  public:
    // False as soon as one part cannot be copied. Restore must not follow a failed Take: events
    // that were not copied would look as if they had been made since, and would be deleted.
    bool Take(CFormDesc* form) {
        m_windowStyleDeclared = form->GWLFlagSet();
        m_controls.clear();
        try {
            if (CPtrList* controls = form->GetCtrlMap())
                for (POSITION pos = controls->GetHeadPosition(); pos;)
                    m_controls.insert(static_cast<CCtrlDesc*>(controls->GetNext(pos)));
        } catch (...) {
            return false;
        }
        if (form->GetGlobalDeclarations() &&
            m_globals.CopyFrom(*form->GetGlobalDeclarations()) != 0)
            return false;
        // A form without a timer hands over a null map, which is kept as an empty copy.
        return m_events.Take(form->GetEventMap()) && m_procedures.Take(form->GetProcedureMap()) &&
               m_timerEvents.Take(form->GetTimerCtrl() ? form->GetTimerCtrl()->GetEventMap()
                                                       : nullptr);
    }
    // Controls are told apart by pointer: one that is not in the set is destroyed, the entity's
    // data control included. The entity's own pointers to such controls lead nowhere afterwards,
    // so it can only be taken down, not generated further.
    void Restore(CFormDesc* form) const {
        RemoveControlsNotIn(form, m_controls);
        m_events.Restore(form->GetEventMap());
        m_procedures.Restore(form->GetProcedureMap());
        if (form->GetTimerCtrl()) m_timerEvents.Restore(form->GetTimerCtrl()->GetEventMap());
        if (form->GetGlobalDeclarations()) form->GetGlobalDeclarations()->CopyFrom(m_globals);
        form->GWLFlagSet(m_windowStyleDeclared);
    }

  private:
    int m_windowStyleDeclared = 0;
    // Held only for comparison; the form goes on owning these controls.
    std::set<CCtrlDesc*> m_controls;
    CEventDesc m_globals;
    EventMapCopy m_events;
    EventMapCopy m_procedures;
    EventMapCopy m_timerEvents;
};

// Wraps the timer in a position item, the item in a group of its own, and adds that group to the
// layout root. Each unique_ptr lets go only after the new holder has accepted the object, so an
// early return frees what has not been handed over. 0; 1 out of memory or an item refused; 2 no
// timer or no layout root; else the status of an initialisation.
int CFormDesc::AddTimer(CTimerCtrl* timer) {
    if (!timer || !m_pLayoutRoot) return 2;
    auto group = std::unique_ptr<CCtrlGroup>(new (std::nothrow) CCtrlGroup);
    if (!group) return 1;
    if (const int status = group->Init(3, 0, 0); status != 0) return status;
    auto item = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
    if (!item) return 1;
    if (const int status = item->Init(timer, 0, 0, 0); status != 0) return status;
    if (group->AddItem(item.get()) != 0) return 1;
    item.release();
    if (m_pLayoutRoot->AddItem(group.get()) != 0) return 1;
    group.release();
    return 0;
}

// Declares one module-level array for each valid-value list and fills the arrays in the form's
// Load code. 0, also without any lists; 1 out of memory or code that cannot be added; 3 no Load
// event.
int CFormDesc::ProcessGlobalStrings() {
    if (!m_pValidValues) return 0;
    try {
        // Collects the assignments of all lists, so that they reach the Load event in a single
        // piece after the loop.
        std::string load;
        POSITION pos = m_pValidValues->GetStartPosition();
        while (pos) {
            CString key;
            void* value = nullptr;
            m_pValidValues->GetNextAssoc(pos, key, value);
            auto* set = static_cast<CHNPropertySet*>(value);
            CHNPropertySection* section = set ? set->GetSection(FMTID_VALID_VALUES) : nullptr;
            if (!section) continue;
            const std::string name = formbuilder::ValidatedName(key);
            // The entries from the last property of the section's list to the first.
            const std::vector<formbuilder::ListEntry> entries = formbuilder::ListEntries(section);
            // A list whose validated name is State and which has 3 entries gives "Dim
            // State_List(3) As ListItem", and the assignments below use the indexes 0 to 2.
            const std::string declaration =
                "Dim " + name + "_List(" + std::to_string(entries.size()) + ") As ListItem\r\n";
            if (AddGlobalDeclaration(declaration.c_str()) != 0) return 1;
            int index = 0;
            for (const formbuilder::ListEntry& entry : entries) {
                // The index moves on before the value is tested, so an entry without a value still
                // uses up its place. With the second of three entries lacking a value, only the
                // elements 0 and 2 are assigned.
                const std::string at = "\t" + name + "_List(" + std::to_string(index++) + ")";
                if (!entry.hasValue) continue;
                // An entry without a name is displayed by its value, so DisplayVal and DataVal are
                // then the same text.
                const std::string& display = entry.name.empty() ? entry.value : entry.name;
                load += at + ".DisplayVal = " + formbuilder::VbString(display) + "\r\n";
                load += at + ".DataVal = " + formbuilder::VbString(entry.value) + "\r\n";
            }
        }
        CEventDesc* event = GetEvent("Load");
        if (!event) return 3;
        if (AddCode(event, load, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) != 0) return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Walks the items in list order. A control lays itself out against its item and the group; a
// nested group is laid out by recursion, and its final vertical position is then carried back into
// the outer group, where the next item finds it. A null group or one without a list is left alone,
// and the result is 0 in every case.
int CFormDesc::LayoutGroup(CCtrlGroup* group) {
    CPtrList* items = group ? group->GetItemList() : nullptr;
    if (!items) return 0;
    bool containerMet = false;
    for (POSITION pos = items->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(items->GetNext(pos));
        if (item->GetKind() == POSITEM_CONTROL) {
            CCtrlDesc* control = static_cast<CCtrlPosItem*>(item)->GetCtrl();
            // Set by the first control that has a group list of its own. It stays set for the rest
            // of this group and changes how the nested groups after it are counted; the recursive
            // calls start with their own flag.
            if (control->GetGroupList()) containerMet = true;
            control->DoLayout(item, group);
            continue;
        }
        auto* nested = static_cast<CCtrlGroup*>(item);
        // Zero stands for "not positioned yet": such a group starts where the outer one has got
        // to, while one with a position keeps it. If the outer group is at 600 and the nested one
        // at 0, the nested one starts at 600; if it ends at 1500 and no container was met, the
        // outer group continues at 1500.
        if (nested->GetCurrY() == 0) nested->SetCurrY(group->GetCurrY());
        LayoutGroup(nested);
        group->SetCurrY(
            containerMet ? static_cast<unsigned short>(group->GetCurrY() + 100 + nested->GetCurrY())
                         : nested->GetCurrY());
    }
    return 0;
}

// Builds the button completely before the form gets it, so a failure destroys the button and
// leaves x and y as they were. 0; 1 out of memory or a property or code refused; 2 a null
// coordinate; 3 no Click event; else the status of Init or SetCtrl.
int CFormDesc::AddCloseButton(float* x, float* y) {
    if (!x || !y) return 2;
    auto button = std::unique_ptr<CCtrlDesc>(new (std::nothrow) CCtrlDesc);
    if (!button) return 1;
    if (const unsigned status = button->Init("CommandButton", m_nVersion, this, nullptr);
        status != 0)
        return static_cast<int>(status);
    try {
        // A form named Orders gets the button cmdOrdersClose; without a form name it is cmdClose.
        const std::string name = "cmd" + std::string(m_pszFormName ? m_pszFormName : "") + "Close";
        button->SetCtrlName(name.c_str());
        if (button->AddProperty(formbuilder::TextValue(name.c_str()), "Name", CTRLPROP_FRONT) != 0)
            return 1;
        CEventDesc* click = button->GetEvent("Click");
        if (!click) return 3;
        if (AddCode(click,
                    "\tOn Error GoTo cmdClose_ErrorHandler\r\n\tUnload Me\r\n\tExit Sub\r\n\r\n"
                    "cmdClose_ErrorHandler:\r\nResume Next\r\n",
                    0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) != 0)
            return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    button->SetCtrlHandle(reinterpret_cast<void*>(static_cast<intptr_t>(GetCurrCtrlHandle())));
    // With x at 200 and y at 3000 the button gets Left 300 and Top 3000. The coordinates then move
    // on to 1400 and 3400, which are its right edge (300 + 1100) and its bottom edge (3000 + 400).
    if (button->AddProperty(formbuilder::ShortValue(static_cast<short>(GetCurrTabIndex())),
                            "TabIndex", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::SingleValue(400.0f), "Height", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::SingleValue(1100.0f), "Width", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::SingleValue(*x + 100.0f), "Left", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::SingleValue(*y), "Top", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::TextValue("Close"), "Caption", CTRLPROP_FRONT) != 0)
        return 1;
    // The form holds the button once SetCtrl returns 0; only then may the unique_ptr let go of it.
    if (const int status = SetCtrl(button.get()); status != 0) return status;
    button.release();
    *x += 1200.0f;
    *y += 400.0f;
    return 0;
}

// Takes a failed entity out of the form: its code and controls, the links its relatives have to
// it, its place in the layout, its record, and last the objects themselves. The record and the
// entity are gone on return, so the caller must not use them again.
void CFormDesc::RemoveEntity(ENTITYRECORD* record, const FormCodeSnapshot& before) {
    auto* entity = dynamic_cast<CEntityDesc*>(record->entity);
    before.Restore(this);
    if (entity) {
        // The relatives' links have to go because the steps across entities, such as CalcRow and
        // RepopulateChildren, follow them and would reach a deleted entity. Both lists of each
        // relative are searched, whichever side the relation was found on.
        for (CPtrList* links : {entity->GetParentList(), entity->GetChildList()}) {
            if (!links) continue;
            for (POSITION pos = links->GetHeadPosition(); pos;) {
                auto* link = static_cast<ENTITYLINK*>(links->GetNext(pos));
                if (!link->entity) continue;
                UnlinkEntity(link->entity->GetChildList(), entity);
                UnlinkEntity(link->entity->GetParentList(), entity);
            }
        }
        // Ownership of the control group goes back to the entity, whose destructor deletes it once
        // the flag is false. If the layout does not release the group, the flag stays true and the
        // layout remains the owner.
        if (entity->IsCtrlGroupPlaced() && m_pLayoutRoot &&
            m_pLayoutRoot->RemoveItem(entity->GetCtrlGroup()) == 0)
            entity->SetCtrlGroupPlaced(false);
    }
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
        const POSITION here = pos;
        if (m_pEntities->GetNext(pos) == record) {
            m_pEntities->RemoveAt(here);
            break;
        }
    }
    delete record->entity;
    delete record;
}

// Generates the entities one after another, each on top of a fresh snapshot, so that undoing one
// keeps the code and controls of those before it. A failed entity is removed and the user is asked
// whether to go on. On Yes the next one follows, so 0 can also mean that entities were dropped; on
// No the failing step's status is returned.
int CFormDesc::GenerateEntities() {
    if (!m_pEntities) return 0;
    // A copy of the list, because RemoveEntity takes records out of m_pEntities during the loop.
    std::vector<ENTITYRECORD*> records;
    try {
        for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
            records.push_back(static_cast<ENTITYRECORD*>(m_pEntities->GetNext(pos)));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (ENTITYRECORD* record : records) {
        auto* entity = dynamic_cast<CEntityDesc*>(record->entity);
        if (!entity) continue;
        FormCodeSnapshot before;
        if (!before.Take(this)) return 1;
        int status = 0;
        std::string name;
        try {
            name = formbuilder::ValidatedName(entity->GetEntityName());
        } catch (const std::bad_alloc&) {
            return 1;
        }
        // The validated name is set before anything is generated, since the names of the
        // procedures looked up below are built from it. The first step that fails decides the
        // status and the remaining ones are skipped. Both procedures must exist once
        // CreateDataControl has succeeded.
        if (const unsigned set = entity->SetEntityName(name.c_str()); set != 0)
            status = set == 1 ? 1 : 6;
        else if (entity->CreateDataControl() != 0)
            status = 7;
        else if (!GetProcedure((name + "_SetToScreen").c_str()))
            status = 8;
        else if (!GetProcedure((name + "_Reset").c_str()))
            status = 9;
        else if (entity->HandleGridChoice() != 0)
            status = 10;
        else if (entity->GenerateAttributes() != 0)
            status = 11;
        if (status == 0) {
            CDataCtrl* data = entity->GetDataCtrl();
            // The group is laid out while the entity still owns it, and joins the form's layout
            // only after that.
            LayoutGroup(entity->GetCtrlGroup());
            if (data->AddProperty(formbuilder::TextValue(m_pszDatabase ? m_pszDatabase : ""),
                                  "DatabaseName", CTRLPROP_FRONT) != 0) {
                status = 1;
            } else if (m_pLayoutRoot->AddItem(entity->GetCtrlGroup()) != 0) {
                status = 12;
            } else {
                // Set as soon as the layout has accepted the group: should one of the next
                // additions fail, RemoveEntity sees from this flag that the group must be taken
                // out again.
                entity->SetCtrlGroupPlaced();
                // For an entity named Customer this is "Dim sCustomer_Select As String".
                const std::string declaration = "Dim s" + name + "_Select As String\r\n";
                const std::string connect = std::string("\t")
                                                .append(entity->GetDataCtrlName())
                                                .append(".Connect = kdmDBConn.Connect\r\n");
                if (AddGlobalDeclaration(declaration.c_str()) != 0 ||
                    AddCode(GetEvent("Load"), connect, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
                    status = 1;
            }
        }
        if (status == 0) continue;

        // The message uses the local copy of the name, and the entity is removed before the
        // question is shown, so it is gone whichever answer is given.
        CString text = FormBuilderString(IDS_ENTITY_FAILED);
        text.Replace("%1", name.c_str());
        RemoveEntity(record, before);
        if (MessageBox(nullptr, text, FormBuilderString(IDS_ENTITY_FAILED_CAPTION), MB_YESNO) !=
            IDYES)
            return status;
    }
    return 0;
}
