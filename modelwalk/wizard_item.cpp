// The wizard's item base and the item lists of the dialog's boxes.
#include "modelwalk/wizard_item.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/win/nls.h"

// Carries named objects into list and combo boxes and back. FillItemList asks each object through
// the virtual GetItem which object and text stand for it, so a derived class can substitute
// another. The list keeps objects and texts in two parallel arrays that must change together, and
// the boxes hold each object as item data, from which ReadListBox rebuilds the pairs.
IMPLEMENT_DYNAMIC(CWizardItem, CObject)

void CWizardItem::GetItem(CObject** object, CString** name) {
    *object = this;
    *name = &m_name;
}

void CWizardItem::FillItemList(CWizardItemList* list, const CObArray& objects) {
    list->Clear();
    for (int i = 0; i < objects.GetSize(); ++i) {
        // The cast is unchecked: the array must hold only CWizardItem objects.
        auto* item = static_cast<CWizardItem*>(objects.GetAt(i));
        CObject* object = nullptr;
        CString* name = nullptr;
        item->GetItem(&object, &name);
        list->Add(object, *name);
    }
}

void CWizardItem::GetName(CString& name) const {
    name = m_name;
}

void CWizardItem::SetName(const char* name) {
    m_name = name;
}

void CWizardItem::Dump(CString& out) const {
    out += "form_item: ";
    out += m_name;
    out += "\n";
}

void CWizardItemList::Clear() {
    m_objects.RemoveAll();
    m_texts.RemoveAll();
}

void CWizardItemList::Add(CObject* object, const char* text) {
    m_objects.Add(object);
    m_texts.Add(text);
}

void CWizardItemList::FillListBox(CListBox* box) const {
    box->ResetContent();
    for (int i = 0; i < GetSize(); ++i) {
        const int at = box->AddString(GetText(i));
        // A sorted box may insert at an index other than i, so the object goes to the index
        // AddString returned; a negative one means the text was not added.
        if (at >= 0) box->SetItemDataPtr(at, GetObject(i));
    }
}

void CWizardItemList::FillComboBox(CComboBox* box) const {
    box->ResetContent();
    for (int i = 0; i < GetSize(); ++i) {
        const int at = box->AddString(GetText(i));
        if (at >= 0) box->SetItemDataPtr(at, GetObject(i));
    }
}

void CWizardItemList::SortByText() {
    std::vector<int> order(static_cast<size_t>(GetSize()));
    // Sorting indexes keeps each object with its text: "b", "a", "A" gives the order 1, 2, 0, with
    // "a" before "A" because equal texts keep their order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return lstrcmpiA(GetText(a), GetText(b)) < 0; });
    CObArray objects;
    CStringArray texts;
    for (int i : order) {
        objects.Add(m_objects.GetAt(i));
        texts.Add(GetText(i));
    }
    m_objects.RemoveAll();
    m_texts.RemoveAll();
    for (int i = 0; i < objects.GetSize(); ++i) {
        m_objects.Add(objects.GetAt(i));
        m_texts.Add(texts.ElementAt(i));
    }
}

void CWizardItemList::RemoveObjectsOf(const CWizardItemList& other) {
    // Going backwards, a removal shifts only pairs already checked.
    for (int i = GetSize() - 1; i >= 0; --i) {
        if (other.IndexOfObject(GetObject(i)) >= 0) {
            m_objects.RemoveAt(i);
            m_texts.RemoveAt(i);
        }
    }
}

void CWizardItemList::ReadListBox(CListBox* box) {
    Clear();
    const int count = box->GetCount();
    for (int i = 0; i < count; ++i) {
        CString text;
        box->GetText(i, text);
        // The item data must be CObject pointers, as FillListBox stores them.
        Add(static_cast<CObject*>(box->GetItemDataPtr(i)), text);
    }
}

int CWizardItemList::IndexOfObject(const CObject* object) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_objects.GetAt(i) == object) return i;
    return -1;
}
