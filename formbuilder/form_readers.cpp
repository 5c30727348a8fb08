// The model root's readers of the form wizard's result: the chosen entities and the chosen
// parent/child links, walked with the FW_* calls. Another reader of the same model classes
// supplies its own versions of these two operations.
#include <memory>
#include <new>
#include <string>

#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "formbuilder/model_support.h"
#include "formbuilder/relation_desc.h"
#include "formbuilder/resource_ids.h"
#include "modelwalk/modelwalk.h"

namespace {

// Reads one wizard entity into a new entity and files it: 0 or the failing step's status.
unsigned ReadEntity(CForm& form, int number, CWizardEntity* wizardEntity,
                    CWizardPropertyList* properties) {
    std::unique_ptr<CEntity> entity{form.AllocateEntity()};
    if (!entity) return 1;
    const std::string label = std::string("E").append(std::to_string(number));
    if (entity->Init(label.c_str(), &form) != 0) return 4;
    if (entity->GetProperties(properties) != 0) return 5;
    entity->GetAttributeCount(wizardEntity);
    if (entity->AddSelectText("SELECT ") != 0) return 6;
    if (entity->ReadAttributes(wizardEntity) != 0) return 7;

    // The last character is the comma after the last column (or the blank after SELECT).
    std::string select = entity->GetSelectText();
    select.pop_back();
    std::unique_ptr<VARIANT> table{entity->GetProperty("PHYSICAL_NAME")};
    const char* tableName = formbuilder::VariantText(table.get());
    if (!tableName) return 8;
    select += " FROM " + formbuilder::QuoteSqlName(tableName);
    if (entity->SetSelectText(select.c_str()) != 0) return 1;

    std::unique_ptr<VARIANT> id{entity->GetProperty("ID")};
    if (!id) return 9;
    if (form.AddEntity(static_cast<unsigned short>(id->lVal & 0xFFFF), entity.get()) != 0) return 1;
    entity.release();
    return 0;
}

// Reads one wizard link into a new relation and lists it: 0 or the failing step's status.
unsigned ReadRelation(CPtrList& relations, CWizardLink* link, CWizardPropertyList* properties) {
    std::unique_ptr<CRelationDesc> relation{new (std::nothrow) CRelationDesc};
    if (!relation) return 0; // the link is passed over
    if (relation->Init() != 0) return 4;

    CWizardProperty* cursor = nullptr;
    char *group = nullptr, *name = nullptr, *type = nullptr, *text = nullptr;
    int value = 0;
    int code = FW_GetFirstProperty(properties, &cursor, &group, &name, &type, &value, &text);
    if (code != FW_DELIVERED) return 5;
    for (; code == FW_DELIVERED;
         code = FW_GetNextProperty(properties, &cursor, &group, &name, &type, &value, &text)) {
        VARIANT property{};
        if (type && type[0] == 'S') {
            property.vt = VT_BSTR;
            property.byref = text;
        } else {
            property.vt = VT_I4;
            property.lVal = value;
        }
        if (relation->AddProperty(property, name) != 0) return 1;
    }

    int attributeCursor = 0;
    int attributeId = 0;
    code = FW_GetFirstLinkAttrib(link, &attributeCursor, &attributeId);
    if (code != FW_DELIVERED) return 6;
    for (; code == FW_DELIVERED; code = FW_GetNextLinkAttrib(link, &attributeCursor, &attributeId))
        if (relation->AddAttrib(static_cast<unsigned short>(attributeId)) != 0) return 1;

    try {
        relations.AddTail(relation.get());
    } catch (const std::bad_alloc&) {
        return 1;
    }
    relation.release();
    return 0;
}

} // namespace

unsigned CForm::ReadEntities() {
    m_nEntityCount = 0;
    unsigned status = 0;
    CWizardEntity* entity = nullptr;
    CWizardPropertyList* properties = nullptr;
    for (int code = FW_GetFirstEntity(&entity, &properties); code == FW_DELIVERED && status == 0;
         code = FW_GetNextEntity(&entity, &properties))
        status = ReadEntity(*this, ++m_nEntityCount, entity, properties);
    if (status != 0) formbuilder::ReportReadFailure(IDS_READ_ENTITIES_FAILED);
    return status;
}

unsigned CForm::ReadRelations() {
    if (!m_pRelations) return 4;
    unsigned status = 0;
    CWizardLink* link = nullptr;
    CWizardPropertyList* properties = nullptr;
    for (int code = FW_GetFirstLink(&link, &properties); code == FW_DELIVERED && status == 0;
         code = FW_GetNextLink(&link, &properties))
        status = ReadRelation(*m_pRelations, link, properties);
    if (status != 0) formbuilder::ReportReadFailure(IDS_READ_RELATIONS_FAILED);
    return status;
}
