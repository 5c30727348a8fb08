// The wizard's result: its lists, its display styles and the records built at OK.
#include "modelwalk/wizard_result.h"

#include <new>

#include "modelwalk/resource_ids.h"
#include "modelwalk/wizard_module.h"

// Collects what the user chose in one wizard run and flattens it into property records. Instances
// are added first, LoadRelationships then reads the relationships among their entities, and Build
// finally writes records into the lists held by the links, instances and chosen attributes
// themselves. The result announces itself in the shared Wizard() state, which also supplies the
// diagram to read. Clear empties the choice but keeps the display styles, so the same result can
// be filled again.
IMPLEMENT_DYNAMIC(CWizardDisplayStyle, CObject)

namespace {

const char kEntityGroup[] = "ENT_PROP";
const char kAttributeGroup[] = "FORM_ATTRIB_INFO";
const char kLinkGroup[] = "LINK";

// Only the text shown to the user depends on the client flag; the constructor names the style
// "GRID" in every case. Any flag other than 0 or 1 gets the general grid text.
CString GridDisplayText(int clientFlag) {
    switch (clientFlag) {
    case 0:
        return "FarPoint Grid/VBX";
    case 1:
        return WizardString(IDS_STYLE_DBGRID);
    default:
        return WizardString(IDS_STYLE_GRID);
    }
}

void AddLinkRecords(CWizardLink* link) {
    CWizardPropertyList& records = link->Properties();
    CWizardRelationship* relationship = link->Relationship();
    // The casts give both branches one type. The temporary string lives until the call ends, by
    // which time the record has its own copy. Without a relationship the link gets three records
    // instead of four, with a placeholder text as its verb phrase.
    records.AddText(kLinkGroup, "VERB_PHRASE",
                    relationship
                        ? static_cast<const char*>(relationship->Name())
                        : static_cast<const char*>(WizardString(IDS_NO_RELATION_SELECTED)));
    // These are ids of instances, as written under "ID" by AddEntityRecords, not the model entity
    // ids that GetInstanceEntityIds collects.
    records.AddNumber(kLinkGroup, "PARENT_ENTITY", link->Parent()->Id());
    records.AddNumber(kLinkGroup, "CHILD_ENTITY", link->Child()->Id());
    // A link reaches OK without a relationship only when nothing joins its pair; it then names
    // no relationship.
    if (relationship) records.AddNumber(kLinkGroup, "RELATION_ID", relationship->Identifier());
}

void AddEntityRecords(CWizardEntity* instance) {
    CWizardPropertyList& records = instance->Properties();
    CWizardModelEntity* entity = instance->ModelEntity();
    records.AddNumber(kEntityGroup, "ID", instance->Id());
    records.AddText(kEntityGroup, "UNIQUE_NAME", instance->Name());
    records.AddText(kEntityGroup, "UNIQUE_PHYS_NAME", instance->UniquePhysicalName());
    records.AddText(kEntityGroup, "LOGICAL_NAME", entity->LogicalName());
    records.AddText(kEntityGroup, "PHYSICAL_NAME", entity->PhysicalName());
    records.AddNumber(kEntityGroup, "VISIBLE", instance->m_nVisible);
    // An instance without a style is reported under the same name as the default style.
    records.AddText(kEntityGroup, "DISPLAY_STYLE",
                    instance->m_pStyle ? static_cast<const char*>(instance->m_pStyle->StyleName())
                                       : "FREEFORM");
}

void AddAttributeRecords(CWizardAttribute* chosen) {
    CWizardPropertyList& records = chosen->Properties();
    CWizardModelAttribute* attribute = chosen->ModelAttribute();
    records.AddFromPropertySet(attribute->PropertySet());
    records.AddNumber(kAttributeGroup, "ID", attribute->Id());
    records.AddText(kAttributeGroup, "DISPLAY_NAME", attribute->DisplayName());
    records.AddNumber(kAttributeGroup, "VISIBLE", chosen->m_nVisible);
    records.AddNumber(kAttributeGroup, "REQUIRED", chosen->m_nRequired);
    const CDWordArray& relations = attribute->RelationIds();
    // The count comes first and tells how many numbered records follow: relation ids 7 and 12 give
    // REL_COUNT 2, REL0_ID 7 and REL1_ID 12; an empty list gives only REL_COUNT 0.
    records.AddNumber(kAttributeGroup, "REL_COUNT", static_cast<LONG>(relations.GetSize()));
    for (int i = 0; i < relations.GetSize(); ++i) {
        CString name;
        name.Format("REL%d_ID", i);
        records.AddNumber(kAttributeGroup, name, static_cast<LONG>(relations.GetAt(i)));
    }
}

} // namespace

CWizardResult::CWizardResult(int clientFlag) : m_nClientFlag(clientFlag) {
    // This style must stay at index 0, where DefaultStyle looks for it.
    m_styles.Add(new CWizardDisplayStyle(WizardString(IDS_STYLE_FREEFORM), "FREEFORM"));
    m_styles.Add(new CWizardDisplayStyle(GridDisplayText(clientFlag), "GRID"));
    Wizard().result = this;
}

CWizardResult::~CWizardResult() {
    // A result made later may already have taken the place of this one; its registration must then
    // survive.
    if (Wizard().result == this) Wizard().result = nullptr;
    // Instances point to display styles, so they go before the styles are deleted.
    Clear();
    for (int i = 0; i < m_styles.GetSize(); ++i)
        delete m_styles.GetAt(i);
}

CWizardDisplayStyle* CWizardResult::DefaultStyle() const {
    return static_cast<CWizardDisplayStyle*>(m_styles.GetAt(0));
}

CWizardEntity* CWizardResult::AddInstance(CWizardModelEntity* entity) {
    return m_instances.AddInstance(entity, DefaultStyle());
}

void CWizardResult::GetInstanceEntityIds(CDWordArray& out) const {
    out.RemoveAll();
    const CObArray& instances = m_instances.Instances();
    for (int i = 0; i < instances.GetSize(); ++i)
        out.Add(static_cast<DWORD>(
            static_cast<CWizardEntity*>(instances.GetAt(i))->ModelEntity()->Id()));
}

// Works from the instances present at the time of the call, so it belongs after they have been
// added.
void CWizardResult::LoadRelationships() {
    CDWordArray ids;
    GetInstanceEntityIds(ids);
    m_relationships.Load(ids, Wizard().currentDiagram, m_instances.Instances());
}

// The link arrays are emptied first so that they keep no pointers to links that go with their
// instances. Model entities follow the instances, which refer to them.
void CWizardResult::Clear() {
    m_links.RemoveAll();
    m_ambiguousLinks.RemoveAll();
    m_instances.Clear();
    m_entities.Clear();
    m_relationships.Clear();
}

// The link array is rebuilt from nothing, but records are appended, so a second run over the same
// instances would write their records twice.
void CWizardResult::Build() {
    const CObArray& instances = m_instances.Instances();
    m_links.RemoveAll();
    for (int i = 0; i < instances.GetSize(); ++i) {
        const CObArray& links = static_cast<CWizardEntity*>(instances.GetAt(i))->Links();
        for (int k = 0; k < links.GetSize(); ++k)
            m_links.Add(links.GetAt(k));
    }

    // Each link's relationship migrates its attributes from the parent: the parent's form needs
    // them whether or not the user chose them.
    for (int i = 0; i < m_links.GetSize(); ++i) {
        auto* link = static_cast<CWizardLink*>(m_links.GetAt(i));
        AddLinkRecords(link);
        if (CWizardRelationship* relationship = link->Relationship()) {
            // The ids must be loaded before they are copied. A link without a relationship skips
            // this block and asks nothing of its parent.
            relationship->LoadAttributeIds();
            link->AttributeIds().Copy(relationship->AttributeIds());
            link->Parent()->EnsureChosen(link->AttributeIds());
        }
    }

    // Every instance carries its entity's primary key.
    for (int i = 0; i < instances.GetSize(); ++i) {
        auto* instance = static_cast<CWizardEntity*>(instances.GetAt(i));
        const CObArray& attributes = instance->ModelEntity()->GetAttributes();
        // Made anew for each instance, so the keys of one entity do not reach the next.
        CDWordArray keys;
        for (int k = 0; k < attributes.GetSize(); ++k) {
            auto* attribute = static_cast<CWizardModelAttribute*>(attributes.GetAt(k));
            if (attribute->AttributeType() == "AT_PK")
                keys.Add(static_cast<DWORD>(attribute->Id()));
        }
        instance->EnsureChosen(keys);
    }

    // This needs a loop of its own after the two above: any link may add attributes to any parent
    // instance, and an attribute added after its instance was written would have no records.
    for (int i = 0; i < instances.GetSize(); ++i) {
        auto* instance = static_cast<CWizardEntity*>(instances.GetAt(i));
        AddEntityRecords(instance);
        const CObArray& chosen = instance->ChosenAttributes();
        for (int k = 0; k < chosen.GetSize(); ++k)
            AddAttributeRecords(static_cast<CWizardAttribute*>(chosen.GetAt(k)));
    }
}
