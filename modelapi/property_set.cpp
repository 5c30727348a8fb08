// Property sets and their block form (see property_set.h).
#include "modelapi/property_set.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "modelapi/block_bytes.h"
#include "platform/win/sysinfo.h"

namespace {
constexpr size_t kHeaderBytes = 28;
// A 16-byte format id followed by the 4-byte offset of its section.
constexpr size_t kLocatorBytes = 20;
} // namespace

CHNPropertySet::CHNPropertySet() : CHNPropertySet(CLSID{}) {}

CHNPropertySet::CHNPropertySet(const CLSID& classId) {
    // 0xFFFE is the byte-order mark of the OLE property-set format.
    m_header.byteOrder = 0xFFFE;
    m_header.format = 0;
    // The low word of GetVersion holds the major and minor Windows version; the mask drops the
    // build part.
    m_header.osVersion = GetVersion() & 0xFFFF;
    m_header.classId = classId;
    m_header.sectionCount = 0;
}

CHNPropertySet::~CHNPropertySet() {
    RemoveAllSections();
    delete[] m_name;
}

CHNPropertySection* CHNPropertySet::GetSection(const FMTID& formatId) const {
    HNPOSITION pos = m_sections.GetHeadPosition();
    while (pos) {
        auto* s = static_cast<CHNPropertySection*>(m_sections.GetNext(pos));
        const FMTID id = s->GetFormatId();
        if (std::memcmp(&id, &formatId, sizeof id) == 0) return s;
    }
    return nullptr;
}

// Asking for a format id that is already present returns the existing section with its contents,
// so callers may repeat the call freely. Null means that memory ran out.
CHNPropertySection* CHNPropertySet::AddSection(const FMTID& formatId) {
    if (CHNPropertySection* s = GetSection(formatId)) return s;
    auto* s = new (std::nothrow) CHNPropertySection(formatId);
    if (!s) return nullptr;
    if (!m_sections.AddHead(s)) {
        delete s;
        return nullptr;
    }
    ++m_header.sectionCount;
    return s;
}

// Takes ownership and deletes the section if it cannot be linked. Unlike AddSection it does not
// look for the same format id; a second section of one id stands in front and hides the older one
// from GetSection.
void CHNPropertySet::AttachSection(CHNPropertySection* section) {
    if (!section) return;
    if (m_sections.AddHead(section))
        ++m_header.sectionCount;
    else
        delete section;
}

// With deleteIt 0 the section is only unlinked and passes to the caller, who must already hold its
// pointer because none is returned.
void CHNPropertySet::RemoveSection(const FMTID& formatId, BOOL deleteIt) {
    HNPOSITION pos = m_sections.GetHeadPosition();
    while (pos) {
        HNPOSITION at = pos;
        auto* s = static_cast<CHNPropertySection*>(m_sections.GetNext(pos));
        const FMTID id = s->GetFormatId();
        if (std::memcmp(&id, &formatId, sizeof id) != 0) continue;
        m_sections.RemoveAt(at);
        --m_header.sectionCount;
        if (deleteIt) delete s;
        return;
    }
}

void CHNPropertySet::RemoveAllSections() {
    HNPOSITION pos = m_sections.GetHeadPosition();
    while (pos)
        delete static_cast<CHNPropertySection*>(m_sections.GetNext(pos));
    m_sections.RemoveAll();
    m_header.sectionCount = 0;
}

// The old name is released first, so a null argument or a failed allocation leaves the set without
// a name.
void CHNPropertySet::SetName(const char* name) {
    delete[] m_name;
    m_name = nullptr;
    if (!name) return;
    const size_t length = std::strlen(name);
    m_name = new (std::nothrow) char[length + 1];
    if (m_name) std::memcpy(m_name, name, length + 1);
}

BOOL CHNPropertySet::SetProperty(const FMTID& formatId, DWORD id, LONG_PTR value, DWORD type,
                                 const char* name) {
    CHNPropertySection* s = GetSection(formatId);
    return s ? s->SetProperty(id, value, type, name) : 0;
}

BOOL CHNPropertySet::SetPropertyValue(const FMTID& formatId, DWORD id, LONG_PTR value,
                                      const char* name) {
    CHNPropertySection* s = GetSection(formatId);
    return s ? s->SetPropertyValue(id, value, name) : 0;
}

void* CHNPropertySet::GetPropertyValue(const FMTID& formatId, DWORD id) const {
    CHNPropertySection* s = GetSection(formatId);
    return s ? s->GetPropertyValue(id) : nullptr;
}

void* CHNPropertySet::GetPropertyValueAndSize(const FMTID& formatId, DWORD id, int* size) const {
    CHNPropertySection* s = GetSection(formatId);
    return s ? s->GetPropertyValueAndSize(id, size) : nullptr;
}

// Takes out the first property of the id but all names registered for it.
void CHNPropertySet::RemoveProperty(const FMTID& formatId, DWORD id) {
    if (CHNPropertySection* s = GetSection(formatId)) {
        s->RemoveProperty(id);
        s->RemoveName(id);
    }
}

void CHNPropertySet::RemovePropertyByName(const FMTID& formatId, const char* name) {
    if (CHNPropertySection* s = GetSection(formatId)) {
        // The property must go first, because its id is found through the dictionary entry that
        // the next call removes. That call drops every entry of this text, whatever its id.
        s->RemovePropertyByName(name);
        s->RemoveNameByText(name);
    }
}

CHNProperty* CHNPropertySet::GetProperty(const FMTID& formatId, DWORD id) const {
    CHNPropertySection* s = GetSection(formatId);
    return s ? s->GetProperty(id) : nullptr;
}

CHNProperty* CHNPropertySet::GetPropertyByName(const FMTID& formatId, const char* name) const {
    CHNPropertySection* s = GetSection(formatId);
    return s ? s->GetPropertyByName(name) : nullptr;
}

// Unlike the section's own AddProperty, this also registers the property's name in the dictionary.
// If the section is missing, the property stays with the caller.
void CHNPropertySet::AddProperty(const FMTID& formatId, CHNProperty* property, int position) {
    CHNPropertySection* s = GetSection(formatId);
    if (!s || !property) return;
    const DWORD before = s->GetPropertyCount();
    s->AddProperty(property, position);
    // Not linked: the section has deleted it (or, for a bad position, left it to the caller).
    if (s->GetPropertyCount() == before) return;
    if (property->GetName()) s->SetPropertyName(property->GetId(), property->GetName());
}

DWORD CHNPropertySet::GetBlockSize() const {
    // The header's 28 bytes are 2 + 2 + 4 + 16 + 4. Two empty sections of 20 bytes each give 28 +
    // 2 * 20 + 2 * 20 = 108.
    DWORD size = static_cast<DWORD>(kHeaderBytes + kLocatorBytes * m_header.sectionCount);
    HNPOSITION pos = m_sections.GetHeadPosition();
    while (pos)
        size += static_cast<CHNPropertySection*>(m_sections.GetNext(pos))->GetByteSize();
    return size;
}

BOOL CHNPropertySet::WriteToBlock(void* destination) const {
    auto* start = static_cast<uint8_t*>(destination);
    uint8_t* at = modelapi::Put16(start, m_header.byteOrder);
    at = modelapi::Put16(at, m_header.format);
    at = modelapi::Put32(at, m_header.osVersion);
    at = modelapi::PutGuid(at, m_header.classId);
    at = modelapi::Put32(at, m_header.sectionCount);
    uint8_t* locator = at;
    HNPOSITION pos = m_sections.GetHeadPosition();
    while (pos) {
        auto* s = static_cast<CHNPropertySection*>(m_sections.GetNext(pos));
        at = modelapi::PutGuid(at, s->GetFormatId());
        at = modelapi::Put32(at, 0);
    }
    pos = m_sections.GetHeadPosition();
    while (pos) {
        auto* s = static_cast<CHNPropertySection*>(m_sections.GetNext(pos));
        // Section offsets count from the start of the whole block, while those inside a section
        // count from the section. Both walks start at the head, so the locators match their
        // sections by position.
        modelapi::Put32(locator + 16, static_cast<uint32_t>(at - start));
        locator += kLocatorBytes;
        s->WriteToBlock(at);
        at += s->GetByteSize();
    }
    return 1;
}

// Adds the sections read to those already held; a caller who wants only the block's contents has
// to empty the set first.
BOOL CHNPropertySet::ReadFromBlock(const void* block, size_t size) {
    const modelapi::BlockView view(block, size);
    HNPropertySetHeader header{};
    uint32_t count;
    // The values go into a local header, so a block that is too short leaves m_header as it was.
    // The last test covers the full locator table, which is why the reads in the loop go
    // unchecked.
    if (!view.U16(0, &header.byteOrder) || !view.U16(2, &header.format) ||
        !view.U32(4, &header.osVersion) || !view.Guid(8, &header.classId) ||
        !view.U32(24, &count) ||
        !view.Has(kHeaderBytes, static_cast<size_t>(count) * kLocatorBytes))
        return 0;

    // Read every section before attaching any, so that a refused block changes nothing.
    std::vector<std::unique_ptr<CHNPropertySection>> read;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t locator = kHeaderBytes + static_cast<size_t>(i) * kLocatorBytes;
        FMTID formatId;
        uint32_t offset = 0;
        view.Guid(locator, &formatId);
        view.U32(locator + 16, &offset);
        std::unique_ptr<CHNPropertySection> section(new (std::nothrow)
                                                        CHNPropertySection(formatId));
        if (!section) return 0;
        if (!section->ReadFromBlock(view.From(offset))) {
            // A section whose first pair is not the dictionary reads as an empty section; any
            // other failure refuses the block.
            uint32_t firstId;
            // ReadFromBlock returns 0 in both cases, so the first id is read again to tell them
            // apart: an id of 5 keeps the empty section, while 0 or an unreadable id refuses the
            // block.
            if (!view.From(offset).U32(8, &firstId) || firstId == 0) return 0;
        }
        read.push_back(std::move(section));
    }
    // From here on nothing returns 0. The section count is not copied from the block, because
    // AttachSection raises it for each section it links.
    m_header.byteOrder = header.byteOrder;
    m_header.format = header.format;
    m_header.osVersion = header.osVersion;
    m_header.classId = header.classId;
    // Each section is added at the front, so the last one read becomes the first in the list.
    for (auto& section : read)
        AttachSection(section.release());
    return 1;
}
