// Properties and dictionary entries of the property-set library (see property.h).
#include "modelapi/property.h"

#include <cstring>
#include <memory>
#include <new>

#include "modelapi/block_bytes.h"
#include "modelapi/variant_helpers.h"

namespace {

// The caller owns the copy and frees it with delete[]. Null comes back both for a null text and
// when memory runs out.
char* CopyText(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

// In OLE property sets id 0 is the dictionary and id 1 the code page, so neither can name an
// ordinary property.
bool Reserved(DWORD id) {
    return id == 0 || id == 1;
}

} // namespace

CHNPropertyName::CHNPropertyName(DWORD id, const char* text) : m_id(id) {
    const char* t = text ? text : "";
    m_text = CopyText(t);
    // Counts the terminating null: "Color" gives 6, and a null text gives 1.
    m_length = static_cast<DWORD>(std::strlen(t) + 1);
}

CHNPropertyName::~CHNPropertyName() {
    delete[] m_text;
}

CHNProperty::CHNProperty(DWORD id, LONG_PTR value, DWORD type, const char* name) {
    m_name = CopyText(name);
    Set(id, value, type);
}

CHNProperty::~CHNProperty() {
    FreeValue();
    delete[] m_name;
}

void CHNProperty::FreeValue() {
    delete[] m_value;
    m_value = nullptr;
    // The text of a value belongs to that value.
    delete[] m_valueText;
    m_valueText = nullptr;
}

void CHNProperty::SetName(const char* name) {
    delete[] m_name;
    m_name = CopyText(name);
}

// Refuses when either the new or the current id is reserved. The type is set first because
// SetValue reads m_type to interpret the value. On failure the id and type go back, but the old
// value is already freed.
BOOL CHNProperty::Set(DWORD id, LONG_PTR value, DWORD type) {
    if (Reserved(id) || Reserved(m_id)) return 0;
    const DWORD oldId = m_id;
    const DWORD oldType = m_type;
    m_id = id;
    m_type = type;
    if (SetValue(value)) return 1;
    m_id = oldId;
    m_type = oldType;
    return 0;
}

BOOL CHNProperty::SetTypedValue(LONG_PTR value, DWORD type) {
    const DWORD oldType = m_type;
    m_type = type;
    if (SetValue(value)) return 1;
    m_type = oldType;
    return 0;
}

// The type decides what value means: a pointer to text, a pointer to a 4-byte count followed by
// bytes, a pointer to data wider than 4 bytes, or the data itself. The old value is freed before
// copying, so value must not point into this property's own buffer.
BOOL CHNProperty::SetValue(LONG_PTR value) {
    FreeValue();
    m_size = 0;
    const void* source = nullptr;
    size_t bytes = 0;
    if (m_type == VT_BSTR) {
        const char* text = reinterpret_cast<const char*>(value);
        if (!text) return 0;
        bytes = std::strlen(text) + 1;
        source = text;
        // The extra 4 stand for the count that precedes the text in a block: "abc" stores 4 bytes
        // and gives size 8.
        m_size = static_cast<DWORD>(bytes + 4);
    } else if (m_type == HN_VT_BLOB) {
        const BYTE* counted = reinterpret_cast<const BYTE*>(value);
        if (!counted) return 0;
        DWORD count;
        std::memcpy(&count, counted, 4);
        bytes = count;
        // The count is not kept in m_value, only reflected in m_size.
        source = counted + 4;
        m_size = count + 4;
    } else {
        bytes = VariantTypeSize(m_type);
        if (bytes == 0) return 0;
        m_size = static_cast<DWORD>(bytes);
        if (bytes > 4) {
            source = reinterpret_cast<const void*>(value);
            if (!source) {
                m_size = 0;
                return 0;
            }
        } else {
            // The low-order bytes of the slot (the platform is little-endian).
            source = &value;
        }
    }
    // A blob of count 0 still gets one byte, so m_value is non-null for a stored value.
    m_value = new (std::nothrow) BYTE[bytes ? bytes : 1];
    if (!m_value) {
        m_size = 0;
        return 0;
    }
    if (bytes) std::memcpy(m_value, source, bytes);
    return 1;
}

void* CHNProperty::GetValue() const {
    return m_type == VT_EMPTY ? nullptr : m_value;
}

void* CHNProperty::GetValueAndSize(int* size) const {
    // For texts and blobs this is 4 more than the bytes behind the returned pointer.
    if (size) *size = static_cast<int>(m_size);
    return m_value;
}

// Writes the type, then for texts and blobs the count, then the bytes. The text "abc" takes 12
// bytes: 4 for the type, 4 for the count and 4 for the text with its null. The destination must
// have room.
BOOL CHNProperty::WriteToBlock(void* destination) const {
    auto* at = modelapi::Put32(static_cast<uint8_t*>(destination), m_type);
    const size_t stored = (m_type == VT_BSTR || m_type == HN_VT_BLOB) ? m_size - 4 : m_size;
    if (m_type == VT_BSTR || m_type == HN_VT_BLOB) at = modelapi::Put32(at, m_size - 4);
    if (m_value && stored) std::memcpy(at, m_value, stored);
    return 1;
}

// Reads the layout WriteToBlock produces. Bounds are checked before SetValue copies, because it
// gets a bare pointer without a limit.
BOOL CHNProperty::ReadFromBlock(const modelapi::BlockView& block) {
    uint32_t type;
    if (!block.U32(0, &type)) return 0;
    m_type = type;
    if (type == VT_BSTR) {
        uint32_t count;
        size_t length;
        if (!block.U32(4, &count) || !block.TextLength(8, count, &length)) {
            FreeValue();
            return 0;
        }
        return SetValue(reinterpret_cast<LONG_PTR>(block.At(8)));
    }
    if (type == HN_VT_BLOB) {
        uint32_t count;
        if (!block.U32(4, &count) || !block.Has(8, count)) {
            FreeValue();
            return 0;
        }
        // Starts at the count, not the data, since SetValue expects a blob with its count in
        // front.
        return SetValue(reinterpret_cast<LONG_PTR>(block.At(4)));
    }
    const size_t bytes = VariantTypeSize(type);
    if (bytes == 0 || !block.Has(4, bytes)) {
        FreeValue();
        m_size = 0;
        return 0;
    }
    if (bytes > 4) return SetValue(reinterpret_cast<LONG_PTR>(block.At(4)));
    // Cleared first so that the bytes a narrow type does not fill are zero.
    LONG_PTR slot = 0;
    std::memcpy(&slot, block.At(4), bytes);
    return SetValue(slot);
}

// Null when the value has no text form or memory runs out; the VARIANT is freed either way.
const char* CHNProperty::GetValueText() {
    // Made on first request and kept until FreeValue, so the returned pointer dies when the value
    // is replaced or the property destroyed.
    if (!m_valueText) {
        const std::unique_ptr<VARIANT> v{PropertyToVariant(this)};
        if (!v) return nullptr;
        try {
            m_valueText = VariantToText(v.get());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return m_valueText;
}
