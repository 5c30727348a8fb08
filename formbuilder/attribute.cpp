// A model attribute: plain and group properties, relation ids, names.
#include "formbuilder/attribute.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"
#include "formbuilder/resource_ids.h"
#include "modelapi/variant_helpers.h"

using formbuilder::CopyText;
using formbuilder::GetNamedProperty;
using formbuilder::VariantText;

// The ids have gaps, so rows are found by searching and not by index: id 5 is the fourth row. The
// -1 row has to stay last, because both searches stop on it before they touch its null name.
const GROUPDESC CAttribute::m_group_lookup[] = {
    {0, "COL_PROP", &FMTID_COL_PROP},
    {1, "CP_DFM", &FMTID_CP_DFM},
    {2, "CP_EST", &FMTID_CP_EST},
    {5, "ATTRIB_INFO", &FMTID_ATTRIB_INFO},
    {6, "INIT_VALUE", &FMTID_INIT_VALUE},
    {9, "FORM_ATTRIB_INFO", &FMTID_FORM_ATTRIB_INFO},
    {10, "ES_VLD_RULE", &FMTID_ES_VLD_RULE},
    {11, "COL_VLD_RULE", &FMTID_COL_VLD_RULE},
    {12, "ES_VLD_VALUE", &FMTID_ES_VLD_VALUE},
    {13, "COL_VLD_VALUE", &FMTID_COL_VLD_VALUE},
    {-1, nullptr, nullptr},
};

namespace {

// The property slot of a stored property: texts (and the wider types) by pointer, the others by
// their value word.
LONG_PTR StoredSlot(const CHNProperty& property) {
    // Gives the slot in the form the CHNProperty constructor takes, for copying a property into
    // another set. A pointer result refers to the source property's own storage, so the source has
    // to live until the copy is made.
    const void* raw = property.GetRawValue();
    const DWORD type = property.GetType();
    if (!raw) return 0;
    if (type == VT_BSTR || type == HN_VT_BLOB || VariantTypeSize(type) > 4)
        return reinterpret_cast<LONG_PTR>(raw);
    // Cleared first because a short type fills just part of it: a two-byte 5 copies two bytes and
    // the others stay zero. Types wider than four bytes have left above, so the copy cannot
    // overrun the word.
    DWORD word = 0;
    std::memcpy(&word, raw, static_cast<size_t>(VariantTypeSize(type)));
    return static_cast<LONG_PTR>(word);
}

// A held text replaced, with this class's statuses for a null text and for failed memory.
unsigned ReplaceText(char*& target, const char* text) {
    return static_cast<unsigned>(formbuilder::ReplaceText(target, text, 2, 3));
}

} // namespace

// The entity is pointed to and not owned, so it is not deleted here.
CAttribute::~CAttribute() {
    delete m_pProperties;
    delete m_pGroups;
    delete m_pRelationIds;
    delete[] m_pszDisplayName;
    delete[] m_pszBaseName;
    delete[] m_pszRoleName;
}

void CAttribute::SetIsForiegnKey(int flag) {
    m_bForeignKey = flag;
}

unsigned CAttribute::Init(CEntity* entity) {
    if (!entity) return 4;
    // All three are made before the old ones are deleted, so a failure leaves the attribute as it
    // was. Both sets get their ATTRIB_INFO section at once: the plain properties are filed there,
    // and SetAttribProps reads the other.
    auto properties = std::unique_ptr<CHNPropertySet>(new (std::nothrow) CHNPropertySet);
    auto groups = std::unique_ptr<CHNPropertySet>(new (std::nothrow) CHNPropertySet);
    auto ids = std::unique_ptr<CWordArray>(new (std::nothrow) CWordArray);
    if (!properties || !groups || !ids || !properties->AddSection(FMTID_ATTRIB_INFO) ||
        !groups->AddSection(FMTID_ATTRIB_INFO))
        return 1;
    delete m_pProperties;
    delete m_pGroups;
    delete m_pRelationIds;
    m_pProperties = properties.release();
    m_pGroups = groups.release();
    m_pRelationIds = ids.release();
    m_pEntity = entity;
    return 0;
}

unsigned CAttribute::AddProperty(VARIANT value, const char* name) {
    if (!formbuilder::PutNamedProperty(m_pProperties, FMTID_ATTRIB_INFO, m_nNextPropertyId, value,
                                       name))
        return 1;
    // Moves on after each success, also when an existing name was replaced, so ids can have gaps
    // but a number is not handed out twice.
    ++m_nNextPropertyId;
    return 0;
}

VARIANT* CAttribute::GetProperty(const char* name) const {
    return GetNamedProperty(m_pProperties, FMTID_ATTRIB_INFO, name);
}

bool CAttribute::HasProperty(const char* name) const {
    return name && m_pProperties && m_pProperties->GetPropertyByName(FMTID_ATTRIB_INFO, name);
}

VARIANT* CAttribute::GetKdmProperty(GUID formatId, const char* name) const {
    return GetNamedProperty(m_pGroups, formatId, name);
}

const GROUPDESC* CAttribute::FindKdmPropGroup(int id) {
    for (const GROUPDESC* group = m_group_lookup; group->id != -1; ++group)
        if (group->id == id) return group;
    return nullptr;
}

int CAttribute::CheckKdmPropGroup(const char* name) {
    // A null name is filed like an unknown one, under 0. CP_EST gives 2.
    if (!name) return 0;
    for (const GROUPDESC* group = m_group_lookup; group->id != -1; ++group)
        if (std::strcmp(group->name, name) == 0) return group->id;
    return 0;
}

CHNPropertySection* CAttribute::AddKdmGroup(int id) {
    // An id from CheckKdmPropGroup is always in the table, so an unknown group name ends in the
    // COL_PROP section; an id such as 3, which has no row, gives null.
    const GROUPDESC* group = FindKdmPropGroup(id);
    if (!group || !m_pGroups) return nullptr;
    return m_pGroups->AddSection(*group->formatId);
}

// A missing REL_COUNT, or a call before Init, counts as a failure, while a count of 0 succeeds
// with no ids. A count of 2 reads REL0_ID and REL1_ID.
unsigned CAttribute::BuildRelationIDList() {
    bool complete = false;
    if (std::unique_ptr<VARIANT> count{GetProperty("REL_COUNT")}; count && m_pRelationIds) {
        complete = true;
        for (LONG i = 0; i < count->lVal; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "REL%ld_ID", static_cast<long>(i));
            std::unique_ptr<VARIANT> id{GetProperty(name)};
            if (!id) {
                // The ids read before the gap stay in the list, although the result is 2.
                complete = false;
                break;
            }
            try {
                // The array holds 16-bit words, so the upper half of the value is cut off: 0x10005
                // is kept as 5.
                m_pRelationIds->Add(static_cast<WORD>(id->lVal & 0xFFFF));
            } catch (const std::bad_alloc&) {
                complete = false;
                break;
            }
        }
    }
    if (complete) return 0;
    formbuilder::ReportReadFailure(IDS_RELATION_IDS_FAILED);
    return 2;
}

unsigned short CAttribute::GetRelationID(int index) const {
    // 0xFFFF is the answer for an index without a relation, so a caller can count up until it
    // appears.
    if (!m_pRelationIds || index < 0 || index >= m_pRelationIds->GetSize()) return 0xFFFF;
    return m_pRelationIds->GetAt(index);
}

int CAttribute::IsPartOfRelation(unsigned short relationId) const {
    if (!m_pRelationIds) return 0;
    for (int i = 0; i < m_pRelationIds->GetSize(); ++i)
        if (m_pRelationIds->GetAt(i) == relationId) return 1;
    return 0;
}

int CAttribute::GetRelationCount() const {
    return m_pRelationIds ? static_cast<int>(m_pRelationIds->GetSize()) : 0;
}

unsigned CAttribute::SetDisplayName(const char* text) {
    return ReplaceText(m_pszDisplayName, text);
}

unsigned CAttribute::SetBaseName(const char* text) {
    return ReplaceText(m_pszBaseName, text);
}

unsigned CAttribute::SetRoleName(const char* text) {
    return ReplaceText(m_pszRoleName, text);
}

unsigned CAttribute::SetAttribProps() {
    // All groups are checked before the first property is added, so the statuses 2, 3 and 4 leave
    // the plain properties untouched. Status 5 comes after the ATTRIB_INFO properties have been
    // lifted.
    if (!m_pGroups) return 2;
    CHNPropertySection* info = m_pGroups->GetSection(FMTID_ATTRIB_INFO);
    if (!info) return 2;
    if (info->Properties().GetCount() == 0) return 3;
    if (!m_pGroups->GetSection(FMTID_COL_PROP)) return 4;

    // In the order the properties were added: the section links new ones at its head.
    for (HNPOSITION pos = info->Properties().GetTailPosition(); pos;) {
        auto* property = static_cast<CHNProperty*>(info->Properties().GetPrev(pos));
        std::unique_ptr<VARIANT> value{PropertyToVariant(property)};
        // Plain properties are found by name, so one without a name could not be read back and is
        // passed over, as is a value that cannot be made.
        if (!value || !property->GetName()) continue;
        if (AddProperty(*value, property->GetName()) != 0) return 1;
    }

    std::unique_ptr<VARIANT> type{GetKdmProperty(FMTID_COL_PROP, "CD_TYP")};
    if (!type) return 5;
    if (AddProperty(*type, "CD_TYP") != 0) return 1;

    // Just the presence of CD_PTR counts here, as with ES_VLD below; the name of the list comes
    // from the rule group's NAME.
    if (std::unique_ptr<VARIANT> pointer{GetKdmProperty(FMTID_COL_PROP, "CD_PTR")}) {
        const unsigned status = TakeValidValueList(FMTID_COL_VLD_RULE, FMTID_COL_VLD_VALUE,
                                                   "COL_VLDRULE", "COL_VLDLIST");
        if (status != 0) return status;
    }
    if (std::unique_ptr<VARIANT> rule{GetKdmProperty(FMTID_CP_EST, "ES_VLD")}) {
        const unsigned status =
            TakeValidValueList(FMTID_ES_VLD_RULE, FMTID_ES_VLD_VALUE, "EST_VLDRULE", "EST_VLDLIST");
        if (status != 0) return status;
    }
    return 0;
}

unsigned CAttribute::TakeValidValueList(const FMTID& ruleGroup, const FMTID& valueGroup,
                                        const char* ruleProperty, const char* listProperty) {
    // The name read here points into the rule's text and is used to the end of the method. The
    // section removed below is that of the values, not of the rule, so the name stays readable.
    std::unique_ptr<VARIANT> rule{GetKdmProperty(ruleGroup, "NAME")};
    const char* listName = VariantText(rule.get());
    if (!listName) return 0;
    // The rule's name is recorded even when no values came with it; the list property is added
    // just when there is a value section.
    if (AddProperty(*rule, ruleProperty) != 0) return 1;
    CHNPropertySection* values = m_pGroups->GetSection(valueGroup);
    if (!values) return 0;
    if (AddProperty(*rule, listProperty) != 0) return 1;

    CForm* form = m_pEntity ? m_pEntity->GetForm() : nullptr;
    // Lists are shared by name across the form. If two columns use a rule called YesNo, the first
    // hands over its values and the second drops its own section, keeping the name as its link to
    // the list.
    if (!form || form->GetValidValueList(listName)) {
        m_pGroups->RemoveSection(valueGroup, TRUE);
        return 0;
    }
    // The list keeps the values in their order under the valid-value format id.
    auto list = std::unique_ptr<CHNPropertySet>(new (std::nothrow) CHNPropertySet);
    if (!list || !list->AddSection(FMTID_VALID_VALUES)) return 1;
    for (HNPOSITION pos = values->Properties().GetHeadPosition(); pos;) {
        auto* property = static_cast<CHNProperty*>(values->Properties().GetNext(pos));
        auto* copy = new (std::nothrow) CHNProperty(property->GetId(), StoredSlot(*property),
                                                    property->GetType(), property->GetName());
        if (!copy) return 1;
        list->AddProperty(FMTID_VALID_VALUES, copy, 1);
    }
    // Dropped after the loop, because StoredSlot passes texts as pointers into the properties of
    // this section.
    m_pGroups->RemoveSection(valueGroup, TRUE);
    // The form owns the list once it returns 0; until then the local owner frees it, which is why
    // release comes after the test.
    if (form->AddValidValueList(listName, list.get()) != 0) return 1;
    list.release();
    return 0;
}
