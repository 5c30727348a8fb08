// A dataset field.
#include "queryrpt/qfield.h"

#include "queryrpt/automation_text.h"
#include "queryrpt/datum.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/qfields.h"

// Holds one field's definition together with a lazily read value. A field starts out free, and its
// name and type can be set only then; after SetCollection attaches it, they are read-only and the
// value, display width and size become readable. The first read asks the collection for the
// column's value and keeps it in m_value, which starts as VT_EMPTY to mean that nothing is kept
// yet. The size is likewise worked out once, and for strings it comes from that same value.
CQField::CQField() {
    SetDispatchIds(IID_IQField);
    VariantInit(&m_value);
}

CQField::~CQField() {
    VariantClear(&m_value);
}

// Takes no reference on the collection, so the pointer must be replaced or set to null before the
// collection goes away. Null makes the field free again.
void CQField::SetCollection(CQFields* collection, int32_t column) {
    m_collection = collection;
    m_column = column;
}

// Sets the definition without the checks of put_Name and put_Type: it works on an attached field
// too, and the caller answers for a valid type.
void CQField::Define(const char* name, int32_t type, int16_t displayWidth) {
    m_name = name ? name : "";
    m_type = type;
    m_displayWidth = displayWidth;
}

HRESULT CQField::FetchValue() {
    // VT_EMPTY alone means not read yet. VT_NULL counts as a kept value and is not fetched again.
    if (m_value.vt != VT_EMPTY) return S_OK;
    const HRESULT hr = m_collection->GetFieldValue(m_column, &m_value);
    CQFields::NoteFieldKept();
    return hr;
}

HRESULT CQField::get_Value(VARIANT* out) {
    if (!out) return E_POINTER;
    if (!m_collection) return RaiseEngineError(QE_NOT_IN_COLLECTION, IID_IQField);
    const HRESULT hr = FetchValue();
    if (FAILED(hr)) return hr;
    // The caller's variant is treated as uninitialised: old contents are not freed. VariantCopy
    // then duplicates a string, so the caller frees its own copy.
    VariantInit(out);
    return VariantCopy(out, &m_value);
}

HRESULT CQField::put_Value(const VARIANT& value) {
    if (!m_collection) return RaiseEngineError(QE_NOT_IN_COLLECTION, IID_IQField);
    // The order matters: the collection pointer must be known to be set before it is asked
    // anything.
    if (!m_collection->CanStoreValues()) return RaiseEngineError(QE_READ_ONLY, IID_IQField);
    // Only a column of the row being written takes a value.
    if (!m_collection->HasColumn(m_column)) return RaiseEngineError(QE_NO_SUCH_FIELD, IID_IQField);
    // The value is only kept in the field here, replacing and freeing the previous one. Later
    // reads return it without asking the collection, unless VT_EMPTY was stored, which makes the
    // next read fetch again.
    const HRESULT hr = VariantCopy(&m_value, &value);
    CQFields::NoteFieldKept();
    return hr;
}

HRESULT CQField::get_Name(BSTR* out) {
    return BstrOfAnsi(m_name.c_str(), out);
}

HRESULT CQField::put_Name(BSTR name) {
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQField);
    m_name = AnsiOfBstr(name);
    return S_OK;
}

HRESULT CQField::get_Type(INT* out) {
    if (!out) return E_POINTER;
    *out = m_type;
    return S_OK;
}

HRESULT CQField::put_Type(INT type) {
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQField);
    if (!IsValidFieldType(type)) return RaiseEngineError(QE_BAD_FIELD_TYPE, IID_IQField);
    m_type = type;
    return S_OK;
}

HRESULT CQField::get_DisplayWidth(SHORT* out) {
    if (!out) return E_POINTER;
    if (!m_collection) return RaiseEngineError(QE_NOT_IN_COLLECTION, IID_IQField);
    *out = m_displayWidth;
    return S_OK;
}

HRESULT CQField::put_DisplayWidth(SHORT width) {
    // Unlike the name and type, the width can be changed both before and after the field joins a
    // collection.
    m_displayWidth = width;
    return S_OK;
}

HRESULT CQField::get_Size(SHORT* out) {
    if (!out) return E_POINTER;
    if (!m_collection) return RaiseEngineError(QE_NOT_IN_COLLECTION, IID_IQField);
    // -1 marks a size not worked out yet.
    if (m_size == -1) {
        switch (m_type) {
        case FIELD_BOOLEAN:
        case FIELD_SHORT:
            m_size = 2;
            break;
        case FIELD_LONG:
            m_size = 4;
            break;
        case FIELD_DOUBLE:
        case FIELD_DATE:
        case FIELD_TIME:
        case FIELD_DATETIME:
            m_size = 8;
            break;
        case FIELD_STRING: {
            const HRESULT hr = FetchValue();
            if (FAILED(hr)) return hr;
            // Counts characters without the terminator, so "abc" gives 3. A value that is not a
            // string, such as VT_NULL, gives 0.
            m_size =
                m_value.vt == VT_BSTR ? static_cast<int32_t>(SysStringLen(m_value.bstrVal)) : 0;
            break;
        }
        default:
            m_size = 0;
            break;
        }
        // Narrowed before it is kept, so the first call and later ones return the same number: a
        // length of 40000 becomes -25536.
        m_size = static_cast<int16_t>(m_size);
        CQFields::NoteFieldKept();
    }
    *out = static_cast<SHORT>(m_size);
    return S_OK;
}

HRESULT CQField::get_FieldSize(LONG* out) {
    if (!out) return E_POINTER;
    if (!m_collection) return RaiseEngineError(QE_NOT_IN_COLLECTION, IID_IQField);
    // Checked first so that other field types get the specific error; a BLOB field gets E_NOTIMPL.
    if (m_type != FIELD_BLOB) return RaiseEngineError(QE_NOT_BLOB, IID_IQField);
    return E_NOTIMPL;
}

HRESULT CQField::get_LargeData(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    if (m_type != FIELD_BLOB) return RaiseEngineError(QE_NOT_BLOB, IID_IQField);
    *out = m_largeData ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQField::put_LargeData(VARIANT_BOOL large) {
    // Depends on the type alone, so the flag can be set before the field joins a collection.
    if (m_type != FIELD_BLOB) return RaiseEngineError(QE_NOT_BLOB, IID_IQField);
    m_largeData = large;
    return S_OK;
}

HRESULT CQField::AppendChunk(BSTR) {
    if (!m_collection) return RaiseEngineError(QE_NOT_IN_COLLECTION, IID_IQField);
    if (m_type != FIELD_BLOB) return RaiseEngineError(QE_NOT_BLOB, IID_IQField);
    return E_NOTIMPL;
}

HRESULT CQField::GetChunk(LONG, SHORT, BSTR* out) {
    if (out) *out = nullptr;
    if (!m_collection) return RaiseEngineError(QE_NOT_IN_COLLECTION, IID_IQField);
    if (m_type != FIELD_BLOB) return RaiseEngineError(QE_NOT_BLOB, IID_IQField);
    return E_NOTIMPL;
}
