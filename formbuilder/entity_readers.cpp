// The entity's readers of the form wizard's result: its properties, the count of its chosen
// attributes and the attributes themselves, walked with the FW_* calls. Another reader of the
// same model classes supplies its own versions of these three operations.
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attribute.h"
#include "formbuilder/entity.h"
#include "formbuilder/model_support.h"
#include "formbuilder/resource_ids.h"
#include "modelwalk/modelwalk.h"

namespace {

// One record of a wizard property list.
struct WizardRecord {
    // The FW_* calls overwrite all these fields at each step. The cursor carries the place in the
    // list from First to Next, so one record object has to serve a whole walk.
    CWizardProperty* cursor = nullptr;
    char* group = nullptr;
    char* name = nullptr;
    char* type = nullptr;
    int value = 0;
    char* text = nullptr;

    bool First(CWizardPropertyList* list) {
        return FW_GetFirstProperty(list, &cursor, &group, &name, &type, &value, &text) ==
               FW_DELIVERED;
    }
    bool Next(CWizardPropertyList* list) {
        return FW_GetNextProperty(list, &cursor, &group, &name, &type, &value, &text) ==
               FW_DELIVERED;
    }
    // Judged by the first letter of the type alone; a record without a type counts as a number.
    bool IsText() const { return type && type[0] == 'S'; }
    // The text is only lent: the VT_BSTR variant points at the wizard's plain char text, not at an
    // allocated BSTR, so it must not be given to VariantClear.
    VARIANT AsVariant() const {
        VARIANT v{};
        if (IsText()) {
            v.vt = VT_BSTR;
            v.byref = text;
        } else {
            v.vt = VT_I4;
            v.lVal = value;
        }
        return v;
    }
};

// Files every record of the attribute into the section of its group: false when out of memory.
bool FileGroupRecords(CAttribute& attribute, CWizardPropertyList* list) {
    WizardRecord record;
    CHNPropertySection* section = nullptr;
    int currentGroup = -1;
    // The numbering runs on across the groups. Two records of one group followed by one of another
    // get the ids 3, 4 and 5, so no id occurs twice within the attribute.
    DWORD id = 3;
    for (bool more = record.First(list); more; more = record.Next(list)) {
        const int group = CAttribute::CheckKdmPropGroup(record.group);
        // A section is asked for only when the group changes, so neighbouring records of one group
        // share it. The null test covers the first record, whose group number could equal the
        // starting value.
        if (group != currentGroup || !section) {
            section = attribute.AddKdmGroup(group);
            currentGroup = group;
            if (!section) return false;
        }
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

// A required text property of the attribute into one of its names.
unsigned ReadName(CAttribute& attribute, const char* property,
                  unsigned (CAttribute::*setter)(const char*)) {
    // GetProperty hands over a VARIANT that the caller has to delete. The text is read out of it,
    // so it must stay alive until the setter has run.
    std::unique_ptr<VARIANT> value{attribute.GetProperty(property)};
    const char* text = formbuilder::VariantText(value.get());
    if (!text) return 2;
    return (attribute.*setter)(text) == 0 ? 0 : 1;
}

// Reads one wizard attribute into a new attribute of the entity: 0 or the failing step's status.
unsigned ReadAttribute(CEntity& entity, CWizardPropertyList* list) {
    // The steps build on each other: the records are filed first because every later GetProperty
    // reads them. Each step has its own status, which tells the caller where reading stopped.
    // Until AddAttrib succeeds the unique_ptr owns the attribute, and an early return deletes it.
    std::unique_ptr<CAttribute> attribute{entity.AllocateAttribute()};
    if (!attribute) return 1;
    if (attribute->Init(&entity) != 0) return 4;
    if (!FileGroupRecords(*attribute, list)) return 1;
    if (attribute->SetAttribProps() != 0) return 6;

    std::unique_ptr<VARIANT> physical{attribute->GetProperty("PHYSICAL_NAME")};
    const char* physicalName = formbuilder::VariantText(physical.get());
    if (!physicalName) return 7;
    try {
        // Each column is added with a comma behind it, so the collected SELECT text ends in a
        // comma after the last attribute too.
        const std::string column = formbuilder::QuoteSqlName(physicalName) + ",";
        if (entity.AddSelectText(column.c_str()) != 0) return 8;
    } catch (const std::bad_alloc&) {
        return 8;
    }

    std::unique_ptr<VARIANT> id{attribute->GetProperty("ID")};
    if (!id) return 9;
    // Only the low 16 bits of the ID are kept: 65538 becomes 2.
    attribute->SetAttribID(static_cast<unsigned short>(id->lVal & 0xFFFF));
    if (attribute->BuildRelationIDList() != 0) return 10;

    if (ReadName(*attribute, "DISPLAY_NAME", &CAttribute::SetDisplayName) != 0) return 11;
    if (ReadName(*attribute, "BASE_NAME", &CAttribute::SetBaseName) != 0) return 12;
    if (ReadName(*attribute, "ROLE_NAME", &CAttribute::SetRoleName) != 0) return 13;

    // The entity holds the attribute from here on, filed under the shortened ID.
    if (entity.AddAttrib(attribute->GetAttribID(), attribute.get()) != 0) return 14;
    attribute.release();
    return 0;
}

} // namespace

// Files every record as a property, then takes the entity's name from UNIQUE_PHYS_NAME, which can
// be looked up only after that. 0; 1 the name could not be set; 2 no records; 3 no name text; 5 a
// property could not be added. For 1 and 5 the name is cleared and the user is told; 2 and 3
// return before that.
unsigned CEntity::GetProperties(void* propertyList) {
    auto* list = static_cast<CWizardPropertyList*>(propertyList);
    WizardRecord record;
    if (!record.First(list)) return 2;
    unsigned status = 0;
    for (bool more = true; more && status == 0; more = record.Next(list))
        if (AddProperty(record.AsVariant(), record.name) != 0) status = 5;
    if (status == 0) {
        std::unique_ptr<VARIANT> name{GetProperty("UNIQUE_PHYS_NAME")};
        const char* text = formbuilder::VariantText(name.get());
        if (!text) return 3;
        if (SetEntityName(text) != 0) status = 1;
    }
    if (status != 0) {
        delete[] m_pszEntityName;
        m_pszEntityName = nullptr;
        formbuilder::ReportReadFailure(IDS_READ_ENTITY_PROPERTIES_FAILED);
    }
    return status;
}

// Counts what the wizard delivers, including attributes without records, which ReadAttributes
// leaves out. Five delivered attributes, one of them empty, give a count of 5 but only 4
// attributes read.
unsigned CEntity::GetAttributeCount(void* readerEntity) {
    auto* wizardEntity = static_cast<CWizardEntity*>(readerEntity);
    int count = 0;
    CWizardAttribute* attribute = nullptr;
    CWizardPropertyList* list = nullptr;
    for (int code = FW_GetFirstAttribute(wizardEntity, &attribute, &list); code == FW_DELIVERED;
         code = FW_GetNextAttribute(wizardEntity, &attribute, &list))
        ++count;
    m_nAttribCount = count;
    return 0;
}

// Reads until the wizard delivers no more or an attribute fails; the failing attribute's status is
// returned after one message to the user. Attributes read before it stay in the entity.
unsigned CEntity::ReadAttributes(void* readerEntity) {
    auto* wizardEntity = static_cast<CWizardEntity*>(readerEntity);
    unsigned status = 0;
    CWizardAttribute* attribute = nullptr;
    CWizardPropertyList* list = nullptr;
    for (int code = FW_GetFirstAttribute(wizardEntity, &attribute, &list);
         code == FW_DELIVERED && status == 0;
         code = FW_GetNextAttribute(wizardEntity, &attribute, &list)) {
        // The probe only tests for a first record. ReadAttribute starts the list again with its
        // own record, so nothing is lost by it.
        WizardRecord probe;
        if (!probe.First(list)) continue; // an attribute without records is left out
        status = ReadAttribute(*this, list);
    }
    if (status != 0) formbuilder::ReportReadFailure(IDS_READ_ATTRIBUTES_FAILED);
    return status;
}
