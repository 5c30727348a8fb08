// Property entries, property lists and the group table (see property_list.h).
#include "modelapi/property_list.h"

#include <cstring>
#include <new>

namespace {

// Turns the entries of a model item into a property set with one section per known group. Own and
// shared entries are gathered in m_combined, own first, and BuildPropertySet walks that array,
// maps each group name to a format id through g_HNGroups and adds one property per entry. An
// entry's place in m_combined decides its property id, so the array has to be rebuilt before the
// set whenever own or shared entries change. Only the own entries and the set belong to the list;
// shared entries are held by pointer.
constexpr FMTID Group(BYTE last) {
    return FMTID{0xFC9DEBE0u, 0xF357, 0x101B, {0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, last}};
}

const FMTID kColProp = Group(0x8D);
const FMTID kCpDfm = Group(0x8E);
const FMTID kCpEst = Group(0x8F);
const FMTID kAttribInfo = Group(0x93);
const FMTID kInitValue = Group(0x97);
const FMTID kFormAttribInfo = Group(0x9A);
const FMTID kEsVldRule = Group(0x9B);
const FMTID kColVldRule = Group(0x9D);
const FMTID kEsVldValue = Group(0x9C);
const FMTID kColVldValue = Group(0x9E);
const FMTID kDiagProp = Group(0x96);
const FMTID kEntProp = Group(0x92);
const FMTID kRelation = Group(0x94);

} // namespace

const GROUPDESC g_HNGroups[] = {
    {0, "COL_PROP", &kColProp},
    {1, "CP_DFM", &kCpDfm},
    {2, "CP_EST", &kCpEst},
    {5, "ATTRIB_INFO", &kAttribInfo},
    {6, "INIT_VALUE", &kInitValue},
    {9, "FORM_ATTRIB_INFO", &kFormAttribInfo},
    {10, "ES_VLD_RULE", &kEsVldRule},
    {11, "COL_VLD_RULE", &kColVldRule},
    {12, "ES_VLD_VALUE", &kEsVldValue},
    {13, "COL_VLD_VALUE", &kColVldValue},
    {14, "DIAG_PROP", &kDiagProp},
    {15, "ENT_PROP", &kEntProp},
    {16, "RELATION", &kRelation},
    {-1, nullptr, nullptr},
};

// The walk stops at the row of id -1, so asking for -1 gives null like an unknown id.
const GROUPDESC* FindGroupById(int id) {
    for (const GROUPDESC* g = g_HNGroups; g->id != -1; ++g)
        if (g->id == id) return g;
    return nullptr;
}

CHNPropertyEntry::CHNPropertyEntry(const char* group, const char* name, int value)
    : m_group(group), m_name(name), m_letter('N'), m_value(value) {}

CHNPropertyEntry::CHNPropertyEntry(const char* group, const char* name, const char* text)
    : m_group(group), m_name(name), m_letter('S'), m_value(0), m_text(text) {}

void CHNPropertyEntry::Read(hn_string** group, hn_string** name, char* letter, int* value,
                            hn_string** text) {
    if (group) *group = &m_group;
    if (name) *name = &m_name;
    if (letter) *letter = m_letter;
    if (value) *value = m_value;
    if (text) *text = &m_text;
}

void CHNPropertyEntry::CopyFrom(const CHNPropertyEntry& other) {
    m_group.Assign(other.m_group);
    m_name.Assign(other.m_name);
    m_letter = other.m_letter;
    m_value = other.m_value;
    m_text.Assign(other.m_text);
}

CHNPropertyList::~CHNPropertyList() {
    RemoveAllEntries();
}

// Only m_own is emptied with DeleteAll. The other two arrays hold borrowed pointers, some of them
// to the same own entries, and are merely emptied.
void CHNPropertyList::RemoveAllEntries() {
    m_combined.RemoveAll();
    m_shared.RemoveAll();
    m_own.DeleteAll();
    delete m_set;
    m_set = nullptr;
}

// Takes ownership of the entry and accepts the null of a failed allocation. An entry that cannot
// be appended to m_own is deleted, so m_combined never receives a pointer without an owner.
void CHNPropertyList::AddOwn(CHNPropertyEntry* entry) {
    if (!entry) return;
    if (m_own.Append(entry) < 0) {
        delete entry;
        return;
    }
    // This goes to the end, behind shared entries already gathered there; RebuildCombined restores
    // the order of own before shared.
    m_combined.Append(entry);
}

void CHNPropertyList::AddNumberEntry(const char* group, const char* name, int value) {
    AddOwn(new (std::nothrow) CHNPropertyEntry(group, name, value));
}

void CHNPropertyList::AddTextEntry(const char* group, const char* name, const char* text) {
    AddOwn(new (std::nothrow) CHNPropertyEntry(group, name, text));
}

void CHNPropertyList::AddSharedEntries(const CHNObjectArray& entries) {
    for (int i = 0; i < entries.GetSize(); ++i)
        if (CHNModelItem* e = entries.Item(i)) m_shared.Append(e);
}

void CHNPropertyList::RebuildCombined() {
    m_combined.RemoveAll();
    for (int i = 0; i < m_own.GetSize(); ++i)
        if (CHNModelItem* e = m_own.Item(i)) m_combined.Append(e);
    for (int i = 0; i < m_shared.GetSize(); ++i)
        if (CHNModelItem* e = m_shared.Item(i)) m_combined.Append(e);
}

// Copying a list onto itself must stop here, because DeleteAll would destroy the entries about to
// be read.
void CHNPropertyList::CopyFrom(const CHNPropertyList& other) {
    if (&other == this) return;
    // m_combined still points to the deleted entries until RebuildCombined runs below, so nothing
    // in between may read through it.
    m_own.DeleteAll();
    for (int i = 0; i < other.m_own.GetSize(); ++i) {
        auto* source = static_cast<CHNPropertyEntry*>(other.m_own.Item(i));
        if (!source) continue;
        auto* copy = new (std::nothrow) CHNPropertyEntry();
        if (!copy) continue;
        copy->CopyFrom(*source);
        if (m_own.Append(copy) < 0) delete copy;
    }
    m_shared.RemoveAll();
    AddSharedEntries(other.m_shared);
    RebuildCombined();
    BuildPropertySet();
}

CHNPropertyEntry* CHNPropertyList::FindEntry(const char* group, const char* name) const {
    for (int i = 0; i < m_own.GetSize(); ++i) {
        auto* e = static_cast<CHNPropertyEntry*>(m_own.Item(i));
        if (e && e->m_group.Equals(group) && e->m_name.Equals(name)) return e;
    }
    return nullptr;
}

int CHNPropertyList::GroupIdByName(const char* name) {
    if (!name) return -1;
    for (const GROUPDESC* g = g_HNGroups; g->id != -1; ++g)
        if (std::strcmp(g->name, name) == 0) return g->id;
    return -1;
}

CHNPropertySection* CHNPropertyList::AddGroupSection(int groupId) {
    const GROUPDESC* g = FindGroupById(groupId);
    return (g && m_set) ? m_set->AddSection(*g->formatId) : nullptr;
}

void CHNPropertyList::BuildPropertySet() {
    if (m_set) {
        m_set->RemoveAllSections();
    } else {
        m_set = new (std::nothrow) CHNPropertySet();
        if (!m_set) return;
    }
    // -2 is neither a group id nor the -1 of an unknown name, so the first usable entry always
    // fetches its section.
    int previousGroup = -2;
    CHNPropertySection* section = nullptr;
    for (int i = 0; i < m_combined.GetSize(); ++i) {
        auto* e = static_cast<CHNPropertyEntry*>(m_combined.Item(i));
        if (!e) continue;
        const int group = GroupIdByName(e->m_group.GetText());
        if (group < 0) continue;
        // Neighbouring entries of one group share the section already fetched. A group that
        // returns later gets its earlier section back, since AddSection looks for the format id
        // first.
        if (group != previousGroup) {
            section = AddGroupSection(group);
            previousGroup = group;
        }
        if (!section) continue;
        // Skipped entries still use up their number: with an unknown group in the middle of three
        // entries, the other two get ids 3 and 5.
        const DWORD id = static_cast<DWORD>(i + 3);
        const char* text = e->m_text.GetText() ? e->m_text.GetText() : "";
        // Any letter other than 'S', including the 0 of a default entry, gives a VT_I4 property.
        auto* p = e->m_letter == 'S'
                      ? new (std::nothrow)
                            CHNProperty(id, reinterpret_cast<LONG_PTR>(text), VT_BSTR, nullptr)
                      : new (std::nothrow) CHNProperty(id, e->m_value, VT_I4, nullptr);
        if (!p) continue;
        p->SetName(e->m_name.GetText());
        // Adding at the front reverses the list, and the section writes from the back, so the
        // block has the entries in their combined order.
        section->AddProperty(p, 0);
        section->SetPropertyName(id, e->m_name.GetText());
    }
}
