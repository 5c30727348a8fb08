// Master and detail across the entities of a form: the keys a child takes from its parents'
// current rows when a record is added, and the refresh of a child's rows whenever a parent's data
// control moves to another row.
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/builder_app.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/grid_visualizer.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/relation_desc.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/visualizer.h"
#include "platform/win/winuser.h"

using formbuilder::PlainProperty;
using formbuilder::PropertyValue;

namespace {

// The relation's RELATION_ID, absent when it has none. A property that is there but cannot be
// read for want of memory throws, so that the step fails instead of skipping the link.
bool RelationId(const CRelationDesc* relation, unsigned short* id) {
    if (!relation) return false;
    const PropertyValue value = formbuilder::ReadValue(
        std::unique_ptr<VARIANT>(relation->GetProperty("RELATION_ID")).get());
    if (!value.present) {
        if (relation->HasProperty("RELATION_ID")) throw std::bad_alloc();
        return false;
    }
    *id = static_cast<unsigned short>(value.number);
    return true;
}

// The attribute's query name; the reader gives every attribute one, so only memory can fail
// here, and then the step fails.
std::string QueryName(const CAttribute* attribute) {
    const PropertyValue name = PlainProperty(attribute, "SQLQUERY_NAME");
    if (!name.isText) throw std::bad_alloc();
    return name.text;
}

std::string Text(const char* text) {
    return text ? text : "";
}

// Calls fn(attribute) for every attribute of the entity that the relation migrates, in the
// relation's id order and the entity's attribute order.
template <typename Fn>
void ForEachMigratedKey(CEntity* entity, const CRelationDesc* relation, unsigned short relationId,
                        Fn fn) {
    for (int i = 0; i < relation->GetAttribCount(); ++i) {
        const unsigned short id = relation->GetAttrib(i);
        for (CAttribute* key = entity->GetFirstAttrib(id, relationId); key;
             key = entity->GetNextAttrib(id, relationId, key))
            fn(key);
    }
}

// The code text a hook works on: the hook's status, 1 when the text cannot be kept.
int RunHook(std::string& parentCode, std::string& childCode,
            const std::function<int(CString&, CString&)>& hook) {
    try {
        CString parent(parentCode.c_str());
        CString child(childCode.c_str());
        if (const int status = hook(parent, child); status != 0) return status;
        parentCode = static_cast<const char*>(parent);
        childCode = static_cast<const char*>(child);
    } catch (...) {
        return 1;
    }
    return 0;
}

} // namespace

const char* CEntityDesc::GetDataCtrlName() const {
    const char* name = m_pDataCtrl ? m_pDataCtrl->GetCtrlName() : nullptr;
    return name ? name : "";
}

CAttribute* CEntityDesc::ParentKeyAttribute(CEntity* parent, CAttribute* key) {
    CAttribute* found = parent ? parent->GetAttribFromDisplayName(key->GetBaseName()) : nullptr;
    if (found || m_reportedKeys.count(key)) return found;
    try {
        m_reportedKeys.insert(key);
        CString text = FormBuilderString(IDS_PARENT_KEY_MISSING);
        text.Replace("%1", Text(key->GetBaseName()).c_str());
        text.Replace("%2", Text(GetEntityName()).c_str());
        text.Replace("%3", Text(parent ? parent->GetEntityName() : nullptr).c_str());
        MessageBox(nullptr, text, FormBuilderString(IDS_ATTRIBUTE_FAILED_CAPTION), MB_OK);
    } catch (...) {
        // Out of memory for the message: the key is still left out.
    }
    return nullptr;
}

unsigned CEntityDesc::SetForeignKeys() try {
    CCtrlDesc* button = GetButton("New");
    if (!button) return 4;
    void* found = nullptr;
    if (!button->GetEventMap() || !button->GetEventMap()->Lookup("Click", found)) return 5;
    if (!m_pParents) return 0;
    for (POSITION pos = m_pParents->GetHeadPosition(); pos;) {
        const auto* link = static_cast<ENTITYLINK*>(m_pParents->GetNext(pos));
        unsigned short relationId = 0;
        if (!RelationId(link->relation, &relationId)) continue;
        auto* parent = dynamic_cast<CEntityDesc*>(link->entity);
        unsigned status = 0;
        ForEachMigratedKey(this, link->relation, relationId, [&](CAttribute* key) {
            auto* parentKey = static_cast<CAttribDesc*>(ParentKeyAttribute(parent, key));
            auto* visualizer = static_cast<CAttribDesc*>(key)->GetVisualizer();
            // A key without its parent's attribute has nothing to copy from: left out.
            if (!parentKey || !visualizer || status != 0) return;
            // A key whose code cannot be written fails the step, so that no form goes out with
            // a New button that leaves the key empty.
            if (const int keyed =
                    visualizer->DoForeignKey(parent ? parent->GetDataCtrl() : nullptr, parentKey);
                keyed != 0)
                status = static_cast<unsigned>(keyed);
        });
        if (status != 0) return status;
    }
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CEntityDesc::DoParentPreChildRepopulate(CString&, CString&, CEntityDesc*) {
    return 0;
}

int CEntityDesc::DoChildPreChildRepopulate(CString&, CString&, CEntityDesc*) {
    return 0;
}

int CEntityDesc::DoParentPostChildRepopulate(CString&, CString&, CEntityDesc*) {
    return 0;
}

int CEntityDesc::DoChildPostChildRepopulate(CString&, CString& childCode, CEntityDesc*) {
    try {
        childCode += "\t";
        childCode += GetDataCtrlName();
        childCode += ".Refresh\r\n";
    } catch (...) {
        return 1;
    }
    return 0;
}

unsigned CEntityDesc::RepopulateChildren() {
    CFormDesc* form = GetFormDesc();
    if (!form || !m_pDataCtrl) return 4;
    try {
        const std::string parentData = GetDataCtrlName();
        std::string parentCode = "\t\tScreen.MousePointer = HOURGLASS\r\n";
        std::string childCode;
        for (POSITION pos = m_pChildren ? m_pChildren->GetHeadPosition() : nullptr; pos;) {
            const auto* link = static_cast<ENTITYLINK*>(m_pChildren->GetNext(pos));
            auto* child = dynamic_cast<CEntityDesc*>(link->entity);
            childCode.clear();
            unsigned short relationId = 0;
            if (!RelationId(link->relation, &relationId)) return 4;
            if (!child) continue;
            const std::string name = Text(child->GetEntityName());
            const std::string data = child->GetDataCtrlName();
            // The procedure is made here unless memory fails; the parent's code would then call
            // a procedure that does not exist.
            CEventDesc* refresh = form->GetProcedure((name + "_DoRefresh").c_str());
            if (!refresh) return 1;
            if (refresh->GetSubEventCount() == 0) {
                static const PARAMDESCRIPTION kParent[] = {{0, "ParentDataCtrl", "Data"},
                                                           {-1, nullptr, nullptr}};
                if (refresh->AddParameters(kParent) != 0) return 1;
                int status = RunHook(parentCode, childCode, [&](CString& p, CString& c) {
                    return IsGrid() && m_pGridVisualizer
                               ? m_pGridVisualizer->DoParentPreChildRepopulate(p, c, child)
                               : DoParentPreChildRepopulate(p, c, child);
                });
                if (status == 0)
                    status = RunHook(parentCode, childCode, [&](CString& p, CString& c) {
                        return child->IsGrid() && child->GetGridVisualizer()
                                   ? child->GetGridVisualizer()->DoChildPreChildRepopulate(p, c,
                                                                                           this)
                                   : child->DoChildPreChildRepopulate(p, c, this);
                    });
                if (status != 0) return static_cast<unsigned>(status);

                childCode += "\t\tIf " + data + ".EditMode <> dbEditNone Then\r\n" +
                             "\t\t\tkd_DS_Update Me, " + data + ", nNoRepos, b" + name +
                             "UpdateFailed\r\n" + "\t\tEnd If\r\n" +
                             "\t\tIf ParentDataCtrl.EditMode <> DATA_EDITADD And "
                             "kd_CurrRowExists(ParentDataCtrl) Then \r\n" +
                             "\t\t\t'repopulate child data source\r\n" + "\t\t\t" + data +
                             ".RecordSource = s" + name + "_Select & \"";
                // The key conditions of every parent of the child, joined by AND.
                bool anyTerm = false;
                CPtrList* parents = child->GetParentList();
                for (POSITION at = parents ? parents->GetHeadPosition() : nullptr; at;) {
                    const auto* parentLink = static_cast<ENTITYLINK*>(parents->GetNext(at));
                    unsigned short parentRelationId = 0;
                    if (!RelationId(parentLink->relation, &parentRelationId)) return 4;
                    auto* parent = dynamic_cast<CEntityDesc*>(parentLink->entity);
                    const std::string grandData = parent ? parent->GetDataCtrlName() : "";
                    ForEachMigratedKey(
                        child, parentLink->relation, parentRelationId, [&](CAttribute* key) {
                            CAttribute* parentKey = child->ParentKeyAttribute(parent, key);
                            if (!parentKey) return;
                            childCode += QueryName(key) + " = \" & kd_SQLValue(" + grandData +
                                         ", \"" + QueryName(parentKey) + "\")& \" AND ";
                            anyTerm = true;
                        });
                }
                static const std::string kJoin = "& \" AND ";
                if (anyTerm)
                    childCode.erase(childCode.size() - kJoin.size());
                else
                    childCode += "1=1 \""; // no key to select by: every row, still one literal
                childCode += "\r\n\t\tElse\r\n\t\t\t'clear child data source\r\n"
                             "\t\t\tnNoRepos = nNoRepos + 1\r\n\t\t\t" +
                             data + ".Recordset.AddNew\r\n\t\t\tnNoRepos = nNoRepos - 1\r\n\t\t\t" +
                             data + ".RecordSource = s" + name + "_Select & \" 1=2 \"\r\n" +
                             "\t\tEnd If\r\n";

                status = RunHook(parentCode, childCode, [&](CString& p, CString& c) {
                    return IsGrid() && m_pGridVisualizer
                               ? m_pGridVisualizer->DoParentPostChildRepopulate(p, c, child)
                               : DoParentPostChildRepopulate(p, c, child);
                });
                if (status == 0)
                    status = RunHook(parentCode, childCode, [&](CString& p, CString& c) {
                        return child->IsGrid() && child->GetGridVisualizer()
                                   ? child->GetGridVisualizer()->DoChildPostChildRepopulate(p, c,
                                                                                            this)
                                   : child->DoChildPostChildRepopulate(p, c, this);
                    });
                if (status != 0) return static_cast<unsigned>(status);
                if (const int added = formbuilder::AddCode(refresh, childCode, 0, 1, SUBEVENT_LAST,
                                                           SUBEVENT_APPEND);
                    added != 0)
                    return 1;
            }
            parentCode +=
                "\t\tSet ds = " + data + "\r\n\t\t" + name + "_DoRefresh " + parentData + "\r\n";
        }
        parentCode += "\t\tScreen.MousePointer = ARROW\r\n";
        if (formbuilder::AddCode(m_pDataCtrl->GetEvent("Reposition"), parentCode, 2, 1,
                                 SUBEVENT_LAST, SUBEVENT_PREPEND) != 0)
            return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}
