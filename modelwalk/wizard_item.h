// CWizardItem: the base of every wizard object, a framework object with a display name, and how
// an object shows itself in a list (GetItem: the object the list carries and its name).
// CWizardItemList: (object, text) pairs for list and combo boxes; it never owns the objects.
// Filling a box or the list is linear in the pairs; the sort is n log n; removing the pairs that
// occur in another list is quadratic.
#pragma once

#include "platform/mfc/mfc.h"

class CWizardItemList;

class SUITE_EXPORT CWizardItem : public CObject {
    DECLARE_DYNAMIC(CWizardItem)
  public:
    CWizardItem() = default;
    explicit CWizardItem(const char* name) : m_name(name) {}

    // The object that stands for this item in lists and the address of its display name; by
    // default the item itself and its own name.
    virtual void GetItem(CObject** object, CString** name);
    // Clears the list, then appends the GetItem pair of each object of the array in order.
    virtual void FillItemList(CWizardItemList* list, const CObArray& objects);
    virtual void GetName(CString& name) const;
    virtual void SetName(const char* name);
    // Diagnostic dump: "form_item: " and the display name, one line.
    virtual void Dump(CString& out) const;

    const CString& Name() const { return m_name; }

  protected:
    CString m_name;
};

class SUITE_EXPORT CWizardItemList {
  public:
    void Clear();
    void Add(CObject* object, const char* text);
    int GetSize() const { return static_cast<int>(m_objects.GetSize()); }
    CObject* GetObject(int index) const { return m_objects.GetAt(index); }
    const CString& GetText(int index) const { return m_texts.ElementAt(index); }
    // Empties the box, then adds each text with its object as item data, in list order.
    void FillListBox(CListBox* box) const;
    void FillComboBox(CComboBox* box) const;
    // Sorts the pairs by text, case-insensitive (stable).
    void SortByText();
    // Removes every pair whose object also occurs in the other list.
    void RemoveObjectsOf(const CWizardItemList& other);
    // Rebuilds the list from the box's items: their item data and texts, in box order.
    void ReadListBox(CListBox* box);
    int IndexOfObject(const CObject* object) const;

  private:
    CObArray m_objects;
    CStringArray m_texts;
};
