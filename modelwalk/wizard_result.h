// CWizardResult: one wizard run's result, made with the wizard dialog and deleted with it: the
// client flag, the relationships of the chosen entities, the entity instances, the model entities
// of the current diagram, the links (filled at OK, not owned), the ambiguous links and the two
// display styles. Build runs once when the user presses OK and appends every record the FW_Get*
// walks hand out; it costs a read of each chosen relationship's attribute ids from the modeller
// and is otherwise linear in the instances, their attributes and links.
#pragma once

#include "modelwalk/wizard_choice.h"
#include "modelwalk/wizard_model.h"

class SUITE_EXPORT CWizardDisplayStyle : public CObject {
    DECLARE_DYNAMIC(CWizardDisplayStyle)
  public:
    CWizardDisplayStyle(const char* displayText, const char* styleName)
        : m_displayText(displayText), m_styleName(styleName) {}
    const CString& DisplayText() const { return m_displayText; }
    const CString& StyleName() const { return m_styleName; }

  private:
    CString m_displayText;
    CString m_styleName;
};

class SUITE_EXPORT CWizardResult {
  public:
    // Makes the two display styles ("FREEFORM", then "GRID" with the client's grid name) and
    // becomes the module's current result, the one the FW_Get* walks walk.
    explicit CWizardResult(int clientFlag);
    // Deletes everything the walks handed out; the module then has no current result.
    ~CWizardResult();
    CWizardResult(const CWizardResult&) = delete;
    CWizardResult& operator=(const CWizardResult&) = delete;

    int ClientFlag() const { return m_nClientFlag; }
    CWizardRelationshipList& Relationships() { return m_relationships; }
    CWizardInstanceList& Instances() { return m_instances; }
    CWizardEntityList& Entities() { return m_entities; }
    const CObArray& Links() const { return m_links; }       // CWizardLink
    CObArray& AmbiguousLinks() { return m_ambiguousLinks; } // CWizardLink
    const CObArray& DisplayStyles() const { return m_styles; }
    CWizardDisplayStyle* DefaultStyle() const;
    // A new instance of the entity with the default style (see CWizardInstanceList).
    CWizardEntity* AddInstance(CWizardModelEntity* entity);

    // The model entities' "ID"s of all instances, in instance order (an entity put on the form
    // twice is given twice).
    void GetInstanceEntityIds(CDWordArray& out) const;
    // Loads the relationships of the instances' entities over the module's current diagram and
    // gives each instance's entity its relationships as parent.
    void LoadRelationships();

    // Deletes the instances (with links and chosen attributes), then the model entities, then
    // the relationships: for a new diagram or a new name setting.
    void Clear();
    // Turns the choice into records at OK: the links with their "LINK" records and attribute ids,
    // the key additions, then each instance's "ENT_PROP" records and each chosen attribute's
    // modeller and "FORM_ATTRIB_INFO" records.
    void Build();

  private:
    int m_nClientFlag;
    CWizardRelationshipList m_relationships;
    CWizardInstanceList m_instances;
    CWizardEntityList m_entities;
    CObArray m_links;
    CObArray m_ambiguousLinks;
    CObArray m_styles; // CWizardDisplayStyle, owned
};
