// The tree operations of report options.
#include "reportdefs/option.h"

void COption::AddChild(COption* child) {
    auto* tree = dynamic_cast<COptionTree*>(this);
    if (!child || !tree) return;
    child->m_pParent = this;
    child->m_pNext = nullptr;
    child->m_pPrev = tree->m_pLastChild;
    if (tree->m_pLastChild)
        tree->m_pLastChild->m_pNext = child;
    else
        tree->m_pFirstChild = child;
    tree->m_pLastChild = child;
}

namespace {

COption* FirstChildWithId(COption* option, int id) {
    for (COption* child = option->GetFirstChild(); child; child = child->GetNext())
        if (child->GetId() == id) return child;
    return nullptr;
}

} // namespace

int COption::IsFlagSet(int groupId, int flagId) {
    COption* group = FirstChildWithId(this, groupId);
    if (!group) return 0;
    for (COption* flag = group->GetFirstChild(); flag; flag = flag->GetNext())
        if (flag->GetKind() == ROK_FLAG && flag->GetId() == flagId) return flag->IsSelected();
    return 0;
}

int COption::GetChoice(int groupId) {
    COption* group = FirstChildWithId(this, groupId);
    if (!group) return 0;
    for (COption* choice = group->GetFirstChild(); choice; choice = choice->GetNext())
        if (choice->GetKind() == ROK_CHOICE && choice->IsSelected()) return choice->GetId();
    return 0;
}

COptionTree::~COptionTree() {
    COption* child = m_pFirstChild;
    while (child) {
        COption* next = child->GetNext();
        delete child;
        child = next;
    }
}

int HasAncestorOfClass(COption* option, REPORT_OPTION_CLASS_TYPE classType) {
    for (COption* o = option; o; o = o->GetParent())
        if (o->GetClassType() == classType) return 1;
    return 0;
}

int GetOptionDepth(COption* option) {
    int depth = 0;
    for (COption* o = option ? option->GetParent() : nullptr; o; o = o->GetParent())
        ++depth;
    return depth;
}

void UpdateParents(COption* option) {
    for (COption* o = option ? option->GetParent() : nullptr; o; o = o->GetParent())
        o->SetSelected(1);
}

void DeselectSiblings(COption* option) {
    COption* parent = option ? option->GetParent() : nullptr;
    if (!parent) return;
    for (COption* child = parent->GetFirstChild(); child; child = child->GetNext())
        if (child != option) child->SetSelected(0);
}

void CopySelections(COption* target, COption* source) {
    target->SetSelected(source->IsSelected());
    COption* s = source->GetFirstChild();
    for (COption* t = target->GetFirstChild(); t && s; t = t->GetNext(), s = s->GetNext()) {
        const REPORT_OPTION_KIND kind = t->GetKind();
        if (kind == ROK_SUBREPORT || kind == ROK_SETTINGS || kind == ROK_GROUP)
            CopySelections(t, s);
        else
            t->SetSelected(s->IsSelected());
    }
}
