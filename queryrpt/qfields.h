// The field collections: CQFields, the list of fields in column order with the members of the
// automation interface, and CQDatasetFields, the collection that a dataset owns and answers for.
//
// The collection holds one reference to each field; a field records the collection it is in.
// Destroying the collection sets every field free again. Indexes count from 0; Item also takes a
// column name, which is looked up among the dataset's columns (not the fields' own names).
// Append binds only a free field, and only while the owner is still being defined: a field that
// is already bound (1006) or an owner that has rows or is readable (1012) is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CQDataset;
class CQField;

class CQFields : public CDispatchHelper {
  public:
    CQFields();

    HRESULT get_Count(LONG* out);
    HRESULT Item(const VARIANT& item, CQField** out);
    HRESULT GetColumnNumberFromName(BSTR name, LONG* out);
    HRESULT Append(CQField* field);

    // The value of a column in the current row.
    virtual HRESULT GetFieldValue(int32_t column, VARIANT* out) = 0;
    // Whether field values may be set now (may build the owner's columns).
    virtual bool CanStoreValues() = 0;
    // Whether the owner is still being defined.
    virtual bool IsDefinable() = 0;
    // Whether a field value for this column can be stored in the current row.
    virtual bool HasColumn(int32_t column) = 0;
    virtual int FindFieldColumn(const char* name) = 0;
    virtual void DetachOwner() = 0;

    // Adds a field at the end without any check (the owner's own construction).
    bool AddField(CQField* field);
    int32_t FieldCount() const { return static_cast<int32_t>(m_fields.size()); }
    CQField* FieldAt(int32_t index) const { return m_fields[size_t(index)]; }
    // Empties every field's cached value and size. A dataset does it at every move of its
    // current row, and the fields of a walk mostly keep nothing meanwhile: when no field of any
    // collection kept a value or a size since this collection last cleared its fields, there is
    // nothing to clear.
    void ClearCachedValues();
    // Called by a field after it keeps a value or a size.
    static void NoteFieldKept();

  protected:
    ~CQFields() override;

  private:
    std::vector<CQField*> m_fields;
    uint64_t m_clearedAt = 0; // the fields' keeps counted when they were last cleared

  public:
    BEGIN_INTERFACE_PART(Dual, IQFields)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Count)(LONG* retval) override;
    STDMETHOD(get__NewEnum)(IUnknown** retval) override;
    STDMETHOD(Item)(VARIANT Item, IQField** retval) override;
    STDMETHOD(GetColumnNumberFromName)(BSTR Name, LONG* retval) override;
    STDMETHOD(Append)(IQField* Object) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQFields behind an IQFields of this server; null for any other object.
CQFields* ToCQFields(IQFields* object);

class CQDatasetFields : public CQFields {
  public:
    explicit CQDatasetFields(CQDataset* owner) : m_owner(owner) {}

    HRESULT GetFieldValue(int32_t column, VARIANT* out) override;
    bool CanStoreValues() override;
    bool IsDefinable() override;
    bool HasColumn(int32_t column) override;
    int FindFieldColumn(const char* name) override;
    void DetachOwner() override { m_owner = nullptr; }

    CQDataset* Owner() const { return m_owner; }

  private:
    CQDataset* m_owner; // no reference: the dataset owns this collection
};
