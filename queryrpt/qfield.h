// CQField: one field of a dataset. A free field (made by CQDataset::CreateField) is named and
// typed by the client and appended to a dataset's field collection, where it becomes a column
// when the dataset is built. While rows are written the field carries the value of the row
// being built; once the dataset is readable it reads its column in the dataset's current row,
// and keeps that value cached until the row changes.
//
// A field in a collection has a column number (its position) and a read-only name and type; a
// free field has column -1 and answers neither Value nor the size members (1007). Members
// return what the automation interface's members return: HRESULTs, with failures raised as
// engine errors on IQField's IID.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CQFields;

class CQField : public CDispatchHelper {
  public:
    CQField();

    HRESULT get_Value(VARIANT* out);
    HRESULT put_Value(const VARIANT& value);
    HRESULT get_Name(BSTR* out);
    HRESULT put_Name(BSTR name);
    HRESULT get_Type(INT* out);
    HRESULT put_Type(INT type);
    HRESULT get_DisplayWidth(SHORT* out);
    HRESULT put_DisplayWidth(SHORT width);
    HRESULT get_Size(SHORT* out);
    HRESULT get_FieldSize(LONG* out);
    HRESULT get_LargeData(VARIANT_BOOL* out);
    HRESULT put_LargeData(VARIANT_BOOL large);
    HRESULT AppendChunk(BSTR chunk);
    HRESULT GetChunk(LONG offset, SHORT size, BSTR* out);

    // Empties the cached value and the size cache.
    // Inline: every move of the dataset's current row clears every field's value.
    void ClearCachedValue() {
        if (m_value.vt != VT_EMPTY) VariantClear(&m_value);
        m_size = -1;
    }
    void SetCollection(CQFields* collection, int32_t column);
    // A field made from a readable dataset's column.
    void Define(const char* name, int32_t type, int16_t displayWidth);

    CQFields* Collection() const { return m_collection; }
    int32_t ColumnNumber() const { return m_column; }
    const std::string& Name() const { return m_name; }
    int32_t Type() const { return m_type; }
    const VARIANT& CachedValue() const { return m_value; }

  protected:
    ~CQField() override;

  private:
    // Fills the cache from the collection when it is empty.
    HRESULT FetchValue();

    CQFields* m_collection = nullptr;
    int32_t m_column = -1;
    VARIANT m_value;
    std::string m_name;
    int32_t m_type = -1;
    int32_t m_size = -1;
    int32_t m_largeData = 1;
    // A created field has width 0 until the client sets one.
    int16_t m_displayWidth = 0;

  public:
    BEGIN_INTERFACE_PART(Dual, IQField)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Value)(VARIANT* retval) override;
    STDMETHOD(put_Value)(VARIANT arg0) override;
    STDMETHOD(get_Name)(BSTR* retval) override;
    STDMETHOD(put_Name)(BSTR arg0) override;
    STDMETHOD(get_Type)(INT* retval) override;
    STDMETHOD(put_Type)(INT arg0) override;
    STDMETHOD(get_DisplayWidth)(SHORT* retval) override;
    STDMETHOD(put_DisplayWidth)(SHORT arg0) override;
    STDMETHOD(get_Size)(SHORT* retval) override;
    STDMETHOD(get_FieldSize)(LONG* retval) override;
    STDMETHOD(get_LargeData)(VARIANT_BOOL* retval) override;
    STDMETHOD(put_LargeData)(VARIANT_BOOL arg0) override;
    STDMETHOD(AppendChunk)(BSTR Chunk) override;
    STDMETHOD(GetChunk)(LONG Offset, SHORT Size, BSTR* retval) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQField behind an IQField of this server; null for any other object.
CQField* ToCQField(IQField* object);
