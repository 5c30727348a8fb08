// CHNProperty: one typed, identified value of a property section, and CHNPropertyName: one entry
// of a section's name dictionary.
//
// A property has an OLE variant type code, a 32-bit id (0 and 1 are reserved: the dictionary and
// the code page), owned value bytes, an optional name and a value text made on first request and
// made again after the value changes. What it stores by type:
//   VT_BSTR (8): the 8-bit text and its NUL; value size = length + 5 (the count word included)
//   VT_BLOB (65): c bytes; value size = c + 4
//   other: VariantTypeSize(type) bytes; 0 for types without a fixed size, which store nothing.
// The value argument of the setters is one pointer-sized slot: for VT_BSTR it points to the text,
// for VT_BLOB to a u32 count c followed by the c bytes, for the 8- and 16-byte types (VT_R8,
// VT_I8, VT_UI8, VT_CLSID) to the value's bytes; for every other type the slot carries the value
// in its low-order bytes.
// Costs: setting and reading copy the value once; the block calls are linear in the value size.
#pragma once

#include <cstddef>

#include "platform/ole/oleauto.h"
#include "platform/win/types.h"

namespace modelapi {
class BlockView;
}

// Variant type codes of the property-set format that the OLE automation types leave out.
constexpr VARTYPE HN_VT_VOID = 24;
constexpr VARTYPE HN_VT_HRESULT = 25;
constexpr VARTYPE HN_VT_PTR = 26;
constexpr VARTYPE HN_VT_BLOB = 65;
constexpr VARTYPE HN_VT_CLSID = 72;

class SUITE_EXPORT CHNPropertyName {
  public:
    // Copies the text; a null text counts as "".
    CHNPropertyName(DWORD id, const char* text);
    ~CHNPropertyName();
    CHNPropertyName(const CHNPropertyName&) = delete;
    CHNPropertyName& operator=(const CHNPropertyName&) = delete;

    DWORD GetId() const { return m_id; }
    // The text's length plus 1 for its NUL.
    DWORD GetLength() const { return m_length; }
    const char* GetName() const { return m_text; }

  private:
    DWORD m_id;
    DWORD m_length;
    char* m_text;
};

class SUITE_EXPORT CHNProperty {
  public:
    CHNProperty() = default;
    // Copies the name, then stores the value through Set; with a reserved id the property stays
    // empty (type 0, id -1).
    CHNProperty(DWORD id, LONG_PTR value, DWORD type, const char* name);
    ~CHNProperty();
    CHNProperty(const CHNProperty&) = delete;
    CHNProperty& operator=(const CHNProperty&) = delete;

    void SetName(const char* name);
    // Each returns 1 when the value was stored, else 0 (the property then keeps no value; Set
    // and SetTypedValue put the previous id and type back). Set refuses the reserved ids, new or
    // current.
    BOOL Set(DWORD id, LONG_PTR value, DWORD type);
    BOOL SetTypedValue(LONG_PTR value, DWORD type);
    BOOL SetValue(LONG_PTR value);

    // The stored bytes; null for type 0.
    void* GetValue() const;
    void* GetRawValue() const { return m_value; }
    void* GetValueAndSize(int* size) const;

    // Writes the value record (type word, count for types 8 and 65, the bytes); 1.
    BOOL WriteToBlock(void* destination) const;
    // Reads one value record from the front of `block`; 0 when the record does not lie wholly
    // inside it or holds no value.
    BOOL ReadFromBlock(const modelapi::BlockView& block);

    // The value as text (see VariantToText); null for types PropertyToVariant does not carry.
    const char* GetValueText();
    DWORD GetId() const { return m_id; }
    void SetId(DWORD id) { m_id = id; }
    DWORD GetType() const { return m_type; }
    DWORD GetSize() const { return m_size; }
    const char* GetName() const { return m_name; }

  private:
    void FreeValue();

    DWORD m_type = 0;
    DWORD m_id = static_cast<DWORD>(-1);
    BYTE* m_value = nullptr;
    DWORD m_size = static_cast<DWORD>(-1);
    char* m_name = nullptr;
    char* m_valueText = nullptr;
};
