// Sections of the property-set library and their block form (see property_section.h).
//
// Block form of a section (offsets from its start; p properties, d dictionary entries):
//   0 byte size, 4 p, 8 pair (0, dictionary offset), 16 p pairs (id, value offset),
//   then d, d entries {id, length L, L bytes ending in NUL}, then p value records.
#include "modelapi/property_section.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "modelapi/block_bytes.h"
#include "modelapi/library_texts.h"
#include "modelapi/variant_helpers.h"
#include "platform/win/msgbox.h"

// Keeps the properties of one format id in one list and their names in another, and converts both
// to and from the section's block form. Names are tied to properties only by id, so a lookup by
// name goes through the dictionary first, and removing a property leaves its name behind. Each
// change also adjusts m_byteSize, which callers use to size the block and to step from one section
// to the next; a list change that skips this would misplace everything written after it. Writing
// walks both lists from the back and reading adds at the front, which restores their order.
const char* const kHNSectionName = "VB Control Standard Property Set";

CHNPropertySection::CHNPropertySection() = default;

CHNPropertySection::CHNPropertySection(const FMTID& formatId) : m_formatId(formatId) {}

CHNPropertySection::~CHNPropertySection() {
    RemoveAllProperties();
    HNPOSITION pos = m_names.GetHeadPosition();
    while (pos)
        delete static_cast<CHNPropertyName*>(m_names.GetNext(pos));
    m_names.RemoveAll();
}

CHNProperty* CHNPropertySection::GetProperty(DWORD id) const {
    HNPOSITION pos = m_properties.GetHeadPosition();
    while (pos) {
        auto* p = static_cast<CHNProperty*>(m_properties.GetNext(pos));
        if (p->GetId() == id) return p;
    }
    return nullptr;
}

CHNPropertyName* CHNPropertySection::FindName(DWORD id) const {
    HNPOSITION pos = m_names.GetHeadPosition();
    while (pos) {
        auto* n = static_cast<CHNPropertyName*>(m_names.GetNext(pos));
        if (n->GetId() == id) return n;
    }
    return nullptr;
}

CHNPropertyName* CHNPropertySection::FindNameByText(const char* name) const {
    if (!name) return nullptr;
    HNPOSITION pos = m_names.GetHeadPosition();
    while (pos) {
        auto* n = static_cast<CHNPropertyName*>(m_names.GetNext(pos));
        if (n->GetName() && std::strcmp(n->GetName(), name) == 0) return n;
    }
    return nullptr;
}

CHNProperty* CHNPropertySection::GetPropertyByName(const char* name) const {
    CHNPropertyName* entry = FindNameByText(name);
    return entry ? GetProperty(entry->GetId()) : nullptr;
}

// Works only on a property already in the section. The name is registered even when the value was
// refused, and the result reports the value alone.
BOOL CHNPropertySection::SetProperty(DWORD id, LONG_PTR value, DWORD type, const char* name) {
    CHNProperty* p = GetProperty(id);
    if (!p) return 0;
    const DWORD before = p->GetSize();
    const BOOL stored = p->Set(id, value, type);
    // The difference is unsigned and may wrap, which still gives the right sum: changing the text
    // "ab" (size 7) to "a" (size 6) adds 0xFFFFFFFF and so lowers the total by 1.
    m_byteSize += p->GetSize() - before;
    if (name) SetPropertyName(id, name);
    return stored;
}

BOOL CHNPropertySection::SetPropertyValue(DWORD id, LONG_PTR value, const char* name) {
    CHNProperty* p = GetProperty(id);
    if (!p) return 0;
    const DWORD before = p->GetSize();
    const BOOL stored = p->SetValue(value);
    m_byteSize += p->GetSize() - before;
    if (name) SetPropertyName(id, name);
    return stored;
}

void* CHNPropertySection::GetPropertyValue(DWORD id) const {
    CHNProperty* p = GetProperty(id);
    return p ? p->GetValue() : nullptr;
}

void* CHNPropertySection::GetPropertyValueAndSize(DWORD id, int* size) const {
    CHNProperty* p = GetProperty(id);
    return p ? p->GetValueAndSize(size) : nullptr;
}

void CHNPropertySection::AddProperty(CHNProperty* property, int position) {
    if (!property || (position != 0 && position != 1)) return;
    const HNPOSITION node =
        position == 0 ? m_properties.AddHead(property) : m_properties.AddTail(property);
    if (!node) {
        // The section owns what it is given: a property it cannot link would be lost.
        delete property;
        return;
    }
    // The 12 bytes are the 8-byte pair of id and offset plus the 4-byte type word. A VT_I4
    // property therefore adds 4 + 12 = 16.
    m_byteSize += property->GetSize() + 12;
    ++m_propertyCount;
}

void CHNPropertySection::RemoveProperty(DWORD id) {
    HNPOSITION pos = m_properties.GetHeadPosition();
    while (pos) {
        // GetNext moves pos on, so the node's own position is kept for RemoveAt.
        HNPOSITION at = pos;
        auto* p = static_cast<CHNProperty*>(m_properties.GetNext(pos));
        if (p->GetId() == id) {
            // The size has to be read before the property is deleted.
            m_byteSize -= p->GetSize() + 12;
            --m_propertyCount;
            delete p;
            m_properties.RemoveAt(at);
            return;
        }
    }
}

void CHNPropertySection::RemovePropertyByName(const char* name) {
    if (CHNPropertyName* entry = FindNameByText(name)) RemoveProperty(entry->GetId());
}

// Names stay registered, and so do their bytes in m_byteSize; only the share of the properties is
// taken off.
void CHNPropertySection::RemoveAllProperties() {
    HNPOSITION pos = m_properties.GetHeadPosition();
    while (pos) {
        auto* p = static_cast<CHNProperty*>(m_properties.GetNext(pos));
        m_byteSize -= p->GetSize() + 12;
        delete p;
    }
    m_properties.RemoveAll();
    m_propertyCount = 0;
}

// Does not look for an existing entry of the same id or text. A newer entry hides an older one in
// lookups, yet both are counted and written.
void CHNPropertySection::AddName(DWORD id, const char* name) {
    auto* entry = new (std::nothrow) CHNPropertyName(id, name);
    if (!entry) return;
    if (!m_names.AddHead(entry)) {
        delete entry;
        return;
    }
    ++m_nameCount;
    // An entry takes 8 bytes for id and length plus the text with its NUL: "ab" adds 3 + 8 = 11.
    m_namesByteSize += entry->GetLength() + 8;
    m_byteSize += entry->GetLength() + 8;
}

void CHNPropertySection::SetPropertyName(DWORD id, const char* name) {
    if (!name) return;
    // The section's own entry must come first: it then lies at the back of the list and is written
    // first. A reader thus meets id 0 before any other name and does not add a second one here.
    if (id != 0 && m_names.IsEmpty()) AddName(0, kHNSectionName);
    AddName(id, name);
}

// The counters are lowered before the delete because they need the entry's length, and pos has
// already moved on, so the walk survives the removal. All matches go, not just the first.
template <typename Match> void CHNPropertySection::RemoveNames(Match match) {
    HNPOSITION pos = m_names.GetHeadPosition();
    while (pos) {
        HNPOSITION at = pos;
        auto* n = static_cast<CHNPropertyName*>(m_names.GetNext(pos));
        if (!match(n)) continue;
        --m_nameCount;
        m_namesByteSize -= n->GetLength() + 8;
        m_byteSize -= n->GetLength() + 8;
        delete n;
        m_names.RemoveAt(at);
    }
}

void CHNPropertySection::RemoveName(DWORD id) {
    RemoveNames([id](const CHNPropertyName* n) { return n->GetId() == id; });
}

void CHNPropertySection::RemoveNameByText(const char* name) {
    if (!name) return;
    RemoveNames([name](const CHNPropertyName* n) {
        return n->GetName() && std::strcmp(n->GetName(), name) == 0;
    });
}

void CHNPropertySection::RemoveNameByTextExcept(const char* name, DWORD keptId) {
    if (!name) return;
    RemoveNames([name, keptId](const CHNPropertyName* n) {
        return n->GetId() != keptId && n->GetName() && std::strcmp(n->GetName(), name) == 0;
    });
}

// The destination must have room for GetByteSize() bytes, as nothing here checks its end. Offsets
// are not known while the pairs are written, so they start as 0 and are filled in later.
BOOL CHNPropertySection::WriteToBlock(void* destination) const {
    auto* start = static_cast<uint8_t*>(destination);
    uint8_t* at = modelapi::Put32(start, m_byteSize);
    at = modelapi::Put32(at, m_propertyCount);
    uint8_t* dictionaryPair = at;
    at = modelapi::Put32(at, 0);
    at = modelapi::Put32(at, 0);
    // Pairs and values go from the back of the list to the front: the order of addition at the
    // front, which a reader restores by adding at the front again.
    uint8_t* pairs = at;
    HNPOSITION pos = m_properties.GetTailPosition();
    while (pos) {
        auto* p = static_cast<CHNProperty*>(m_properties.GetPrev(pos));
        at = modelapi::Put32(at, p->GetId());
        at = modelapi::Put32(at, 0);
    }
    // With two properties the pairs end at 16 + 2 * 8 = 32, which becomes the dictionary offset.
    // It counts from the section's start, not from the start of the whole block.
    modelapi::Put32(dictionaryPair + 4, static_cast<uint32_t>(at - start));
    at = modelapi::Put32(at, m_nameCount);
    pos = m_names.GetTailPosition();
    while (pos) {
        auto* n = static_cast<CHNPropertyName*>(m_names.GetPrev(pos));
        at = modelapi::Put32(at, n->GetId());
        at = modelapi::Put32(at, n->GetLength());
        std::memcpy(at, n->GetName(), n->GetLength());
        at += n->GetLength();
    }
    // This walk must take the same direction as the one that wrote the pairs, because a value
    // finds its pair by position only.
    pos = m_properties.GetTailPosition();
    uint8_t* pair = pairs;
    while (pos) {
        auto* p = static_cast<CHNProperty*>(m_properties.GetPrev(pos));
        modelapi::Put32(pair + 4, static_cast<uint32_t>(at - start));
        pair += 8;
        p->WriteToBlock(at);
        // The type word is not part of GetSize(). The text "ab" has size 7 and takes 11 bytes:
        // type 4, count 4, text with NUL 3.
        at += p->GetSize() + 4;
    }
    return 1;
}

// Expects a section without names or properties: it adds to what is there and compares the total
// name count with the block's. The byte size stored at offset 0 is not read; m_byteSize grows
// through the add calls instead.
BOOL CHNPropertySection::ReadFromBlock(const modelapi::BlockView& block) {
    uint32_t count, firstId, dictionary, entries;
    if (!block.U32(4, &count) || !block.U32(8, &firstId)) return 0;
    // Returning before anything is added leaves the section empty, which lets
    // CHNPropertySet::ReadFromBlock keep it as an empty section.
    if (firstId != 0) return 0;
    if (!block.U32(12, &dictionary) || !block.U32(dictionary, &entries)) return 0;
    // Every pair must lie inside the block before any is trusted.
    if (!block.Has(16, static_cast<size_t>(count) * 8)) return 0;

    size_t at = static_cast<size_t>(dictionary) + 4;
    for (uint32_t i = 0; i < entries; ++i) {
        uint32_t id, length;
        size_t textLength;
        // Length 0 is refused because even an empty text carries its NUL.
        if (!block.U32(at, &id) || !block.U32(at + 4, &length) || length == 0 ||
            !block.Has(at + 8, length) || !block.TextLength(at + 8, length, &textLength))
            return 0;
        SetPropertyName(id, reinterpret_cast<const char*>(block.At(at + 8)));
        at += 8 + static_cast<size_t>(length);
    }
    // If the block has two names and neither has id 0, SetPropertyName adds the section's own
    // entry as well, giving 3 against 2.
    if (m_nameCount != entries) {
        // A foreign writer left out the section's own entry; the names read are kept.
        const std::string text = modelapi::LibraryText(modelapi::kTextDictionaryMismatch);
        MessageBoxA(nullptr, text.c_str(), "", MB_OK);
    }

    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id, offset;
        // These two results need no test, since the Has call above covered all the pairs.
        block.U32(16 + static_cast<size_t>(i) * 8, &id);
        block.U32(20 + static_cast<size_t>(i) * 8, &offset);
        std::unique_ptr<CHNProperty> p(new (std::nothrow) CHNProperty());
        if (!p) return 0;
        // The id comes from the pair; the value record holds only type and value.
        p->SetId(id);
        const modelapi::BlockView record = block.From(offset);
        uint32_t type;
        // The type is read separately so that a failed read below can be judged by it.
        if (!record.U32(0, &type)) return 0;
        // A type without a value of its own (VT_EMPTY, VT_CY ...) reads as a property without
        // a value; a value that runs past the block refuses the block.
        if (!p->ReadFromBlock(record) &&
            (type == VT_BSTR || type == HN_VT_BLOB || VariantTypeSize(type) != 0))
            return 0;
        // If an id has several names, this is the one read last, as it stands at the front.
        if (CHNPropertyName* entry = FindName(id)) p->SetName(entry->GetName());
        // A property that cannot be linked is deleted by AddProperty.
        const DWORD before = m_propertyCount;
        AddProperty(p.release(), 0);
        if (m_propertyCount == before) return 0;
    }
    return 1;
}
