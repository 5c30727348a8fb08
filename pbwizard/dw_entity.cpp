// The wizard's entities and attributes, read through the model access library.
#include "pbwizard/dw_entity.h"

#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/model_support.h"
#include "modelapi/modelapi.h"
#include "pbwizard/dw_form.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/model_records.h"
#include "pbwizard/resource_ids.h"

namespace {

// The attribute's entries filed in the sections of their groups, each named entry as a property
// with the next id (from 3): false when out of memory.
bool FileGroupRecords(CAttribute& attribute, CHNPropertyList* list) {
    pbwizard::ModelRecord record;
    CHNPropertySection* section = nullptr;
    int currentGroup = -1;
    DWORD id = 3;
    for (bool more = record.First(list); more; more = record.Next(list)) {
        const int group = CAttribute::CheckKdmPropGroup(record.group);
        // Entries of one group that follow each other share a section: checked groups 2, 2, 5 call
        // AddKdmGroup twice, while 2, 5, 2 call it three times.
        if (group != currentGroup || !section) {
            section = attribute.AddKdmGroup(group);
            currentGroup = group;
            if (!section) return false;
        }
        // An unnamed entry uses up no id, so the ids run on without gaps across the sections. Its
        // group has been added by then all the same.
        if (!record.name || !*record.name) continue;
        const VARIANT value = record.AsVariant();
        auto* property = new (std::nothrow)
            CHNProperty(id, formbuilder::VariantSlot(value), value.vt, record.name);
        if (!property) return false;
        section->AddProperty(property, 0);
        section->SetPropertyName(id, record.name);
        ++id;
    }
    return true;
}

// A required text property of the attribute into one of its names: 0, or the failure's code.
unsigned ReadName(CAttribute& attribute, const char* property,
                  unsigned (CAttribute::*setter)(const char*), unsigned failure) {
    // Kept until the setter has run, since the text is read from this value.
    std::unique_ptr<VARIANT> value{attribute.GetProperty(property)};
    const char* text = formbuilder::VariantText(value.get());
    if (!text) return failure;
    return (attribute.*setter)(text) == 0 ? 0 : 1;
}

// Reads one attribute of the entity from its property list: 0 or the failure's code.
unsigned ReadAttribute(CDWEntity& entity, CHNPropertyList* list) {
    // The unique_ptr deletes the half-read attribute on each early return, until the entity has
    // taken it over.
    std::unique_ptr<CAttribute> attribute{entity.AllocateAttribute()};
    if (!attribute) return 1;
    if (attribute->Init(&entity) != 0) return 1;
    if (!FileGroupRecords(*attribute, list)) return 1;
    if (attribute->SetAttribProps() != 0) return 6;
    {
        std::unique_ptr<VARIANT> physical{attribute->GetProperty("PHYSICAL_NAME")};
        if (!physical) return 7;
    }
    std::unique_ptr<VARIANT> id{attribute->GetProperty("ID")};
    if (!id) return 9;
    // The attribute id keeps only the low 16 bits, so 65541 becomes 5. The page compares key
    // columns by the whole ID property, not by this id.
    attribute->SetAttribID(static_cast<unsigned short>(id->lVal & 0xFFFF));
    if (unsigned s = ReadName(*attribute, "DISPLAY_NAME", &CAttribute::SetDisplayName, 11))
        return s;
    if (unsigned s = ReadName(*attribute, "BASE_NAME", &CAttribute::SetBaseName, 12)) return s;
    if (unsigned s = ReadName(*attribute, "ROLE_NAME", &CAttribute::SetRoleName, 13)) return s;
    if (entity.AddAttrib(attribute->GetAttribID(), attribute.get()) != 0) return 14;
    // AddAttrib has succeeded, so the entity owns the attribute now and DeleteAttributes will free
    // it. Releasing it before the call would leak it on failure 14.
    attribute.release();
    return 0;
}

} // namespace

unsigned CDWAttribute::Init(CEntity* entity) {
    return CAttribute::Init(entity);
}

unsigned CDWEntity::Init(const char* label, CForm* form) {
    return CEntity::Init(label, form);
}

CAttribute* CDWEntity::AllocateAttribute() {
    return new (std::nothrow) CDWAttribute;
}

int CDWEntity::DiagramIndex() const {
    const auto* form = dynamic_cast<const CDWForm*>(m_pForm);
    // An entity without a form, or in a form of another class, uses diagram 0.
    return form ? form->GetDiagramIndex() : 0;
}

unsigned CDWEntity::GetProperties(int /*diagramIndex*/, CHNPropertyList* list) {
    pbwizard::ModelRecord record;
    // An empty list ends with 2. Otherwise the record already holds the first entry, so the loop
    // adds before it advances.
    if (!record.First(list)) return 2;
    for (bool more = true; more; more = record.Next(list))
        AddProperty(record.AsVariant(), record.name);
    // Looked up only after the loop, because one of the entries just added supplies the name.
    std::unique_ptr<VARIANT> name{GetProperty("PHYSICAL_NAME")};
    const char* text = formbuilder::VariantText(name.get());
    if (!text) return 3;
    return SetEntityName(text) == 0 ? 0 : 1;
}

unsigned CDWEntity::ReadAttributes(int diagramIndex, int entityIndex) {
    unsigned status = 0;
    int attributeIndex = 0;
    CHNPropertyList* list = nullptr;
    // A failure stops the loop, though the next attribute is still fetched before status is
    // tested. Attributes read up to then stay in the entity until DeleteAttributes runs.
    for (int code = HN_GetFirstAttribute(diagramIndex, entityIndex, &attributeIndex, &list);
         code == HN_OK && status == 0;
         code = HN_GetNextAttribute(diagramIndex, entityIndex, &attributeIndex, &list)) {
        pbwizard::ModelRecord probe;
        // The probe is a record of its own because ReadAttribute walks the same list again from
        // its first entry.
        if (!probe.First(list)) continue; // an attribute without entries is passed over
        status = ReadAttribute(*this, list);
    }
    if (status != 0) {
        // The number shown is the code of the step that failed, such as 9 for an attribute without
        // an ID or 12 for one without a BASE_NAME text.
        const CString text =
            pbwizard::FormatLibraryText(IDS_READ_ATTRIBUTES_FAILED, static_cast<long>(status));
        const CString caption = pbwizard::LibraryText(IDS_READ_ERROR_CAPTION);
        MessageBoxA(nullptr, text, caption, MB_OK);
    }
    return status;
}

unsigned CDWEntity::GetAttributeCount(int diagramIndex, int entityIndex) {
    int count = 0;
    int attributeIndex = 0;
    CHNPropertyList* list = nullptr;
    for (int code = HN_GetFirstAttribute(diagramIndex, entityIndex, &attributeIndex, &list);
         code == HN_OK;
         code = HN_GetNextAttribute(diagramIndex, entityIndex, &attributeIndex, &list))
        ++count;
    m_nAttribCount = count;
    return 0;
}

int CDWEntity::FillColumnList(int diagramIndex, HWND listBox, CPtrList* keys) {
    // Frees the attributes of an earlier fill. List items that still carry pointers to them become
    // invalid, so a list box filled before must have been emptied by now.
    DeleteAttributes();
    if (ReadAttributes(diagramIndex, m_nEntityIndex) != 0) return 0;
    if (!m_pAttributes) return 1;
    // The attributes stand in the list in the order they were read.
    for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;) {
        auto* attribute = static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
        std::unique_ptr<VARIANT> name{attribute->GetProperty("PHYSICAL_NAME")};
        const char* text = formbuilder::VariantText(name.get());
        const LRESULT item =
            SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
        // LB_ADDSTRING returns the index the item got, so the pointer lands on the right item in a
        // sorted list too. HasAllKeyColumns reads it back from there.
        if (item != LB_ERR && item != LB_ERRSPACE)
            SendMessageA(listBox, LB_SETITEMDATA, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(attribute));
    }
    if (keys) {
        for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;) {
            auto* attribute = static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
            // An attribute without an attribute type reads as one with an empty type.
            std::unique_ptr<VARIANT> type{attribute->GetProperty("ATTRIB_TYPE")};
            const char* text = formbuilder::VariantText(type.get());
            if (!text || std::strcmp(text, "AT_PK") != 0) continue;
            std::unique_ptr<VARIANT> id{attribute->GetProperty("ID")};
            // The list stores only pointers, so each id gets an int of its own, which the owner of
            // the list has to delete.
            auto* key = new (std::nothrow) int(id ? static_cast<int>(id->lVal) : 0);
            if (!key) break;
            // AddTail throws when memory runs out, and the key has no owner yet at that point.
            try {
                keys->AddTail(key);
            } catch (...) {
                delete key;
                break;
            }
        }
    }
    return 1;
}

void CDWEntity::DeleteAttributes() {
    // The count is reset even without a list; an existing list object is emptied and kept for the
    // next read.
    m_nAttribCount = 0;
    if (!m_pAttributes) return;
    for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;)
        delete static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
    m_pAttributes->RemoveAll();
}

// The overloads with an untyped pointer take the diagram from the form. The two below also use the
// entity's own index, so m_nEntityIndex must be set before they are called.
unsigned CDWEntity::GetProperties(void* propertyList) {
    return GetProperties(DiagramIndex(), static_cast<CHNPropertyList*>(propertyList));
}

unsigned CDWEntity::ReadAttributes(void*) {
    return ReadAttributes(DiagramIndex(), m_nEntityIndex);
}

unsigned CDWEntity::GetAttributeCount(void*) {
    return GetAttributeCount(DiagramIndex(), m_nEntityIndex);
}
