// The readers through which the wizard enumerates the open model of the data modeller: diagrams,
// the entities of a diagram, the attributes of an entity, the relationships of a parent entity
// and the attribute ids of a relationship. Each reader walks one enumeration of the modeller's
// server (first item, then next items), has the modeller publish each item's property set into
// the shared block, reads the set back and fills its fields from it.
//
// Start (re)starts the enumeration; Next yields 0 with the item's property set (a new
// CHNPropertySet the caller owns) or kReaderEnd (-63) when no further item follows or the item
// cannot be read or is not accepted; its user takes kReaderEnd as the end. Each Next costs one or
// two calls to the modeller and one read of the block (linear in the set's size). The readers use
// the module's connection (modeller_connection.h): without one every Next gives kReaderEnd.
#pragma once

#include <string>

#include "platform/win/types.h"

class CHNPropertySet;
struct IKadmoModelServer;

constexpr int kReaderEnd = -63;

// What the item-reading readers share: the first-call flag and the modeller's object handle of
// the current item, and the publish-and-read step.
class SUITE_EXPORT CModelReader {
  public:
    virtual ~CModelReader() = default;
    CModelReader() = default;
    CModelReader(const CModelReader&) = delete;
    CModelReader& operator=(const CModelReader&) = delete;

    DWORD ObjectHandle() const { return m_object; }

  protected:
    // Has the modeller publish the current item and reads the block: the new set, or nullptr when
    // the block is not mapped, the publishing fails or the set cannot be read.
    CHNPropertySet* PublishAndRead() const;

    BOOL m_bFirst = TRUE;
    DWORD m_object = 0;
};

class SUITE_EXPORT CDiagramReader : public CModelReader {
  public:
    void Start();
    // Accepted when "ID" is not -1 and "NAME" is not empty.
    int Next(CHNPropertySet** set);

    LONG Reference() const { return m_diagram; }
    const std::string& Name() const { return m_name; }
    const std::string& TargetSystem() const { return m_targetSystem; }
    LONG Id() const { return m_id; }

  private:
    LONG m_diagram = 0;
    std::string m_name;
    std::string m_targetSystem;
    LONG m_id = -1;
};

class SUITE_EXPORT CEntityReader : public CModelReader {
  public:
    void Start(LONG diagram);
    // Accepted when "ID" is not 0 and "LOGICAL_NAME" is not empty. An entity that is not
    // accepted is passed over: the walk goes on with the next one.
    int Next(CHNPropertySet** set);

    LONG Diagram() const { return m_diagram; }
    LONG Reference() const { return m_entity; }
    LONG Id() const { return m_id; }
    const std::string& LogicalName() const { return m_logicalName; }
    const std::string& PhysicalName() const { return m_physicalName; }

  private:
    LONG m_diagram = 0;
    LONG m_entity = 0;
    LONG m_id = 0;
    std::string m_logicalName;
    std::string m_physicalName;
};

class SUITE_EXPORT CAttributeReader : public CModelReader {
  public:
    void Start(LONG diagram, LONG entity);
    // Accepted when "ID" is not 0 and "BASE_NAME" is not empty.
    int Next(CHNPropertySet** set);

    LONG Diagram() const { return m_diagram; }
    LONG Entity() const { return m_entity; }
    LONG Id() const { return m_id; }
    const std::string& BaseName() const { return m_baseName; }
    const std::string& RoleName() const { return m_roleName; }
    const std::string& PhysicalName() const { return m_physicalName; }
    const std::string& DisplayName() const { return m_displayName; }
    const std::string& CdType() const { return m_cdType; }
    const std::string& AttributeType() const { return m_attributeType; }
    LONG DomainId() const { return m_domainId; }
    LONG RelationId() const { return m_relationId; }
    // 0 for the first item of the enumeration, one more for each later one.
    int Ordinal() const { return m_ordinal; }

  private:
    LONG m_diagram = 0;
    LONG m_entity = 0;
    LONG m_cursor = 0;
    LONG m_id = 0;
    std::string m_baseName;
    std::string m_roleName;
    std::string m_physicalName;
    std::string m_displayName;
    std::string m_cdType;
    std::string m_attributeType;
    LONG m_domainId = 0;
    LONG m_relationId = -1;
    int m_ordinal = -1;
};

class SUITE_EXPORT CRelationshipReader : public CModelReader {
  public:
    void Start(LONG diagram, LONG parentId);
    // Passes over relationships of other parents (without publishing them); accepted when the
    // parent matches and the set was published and read.
    int Next(CHNPropertySet** set);

    LONG Diagram() const { return m_diagram; }
    LONG ParentId() const { return m_parentId; }
    LONG Reference() const { return m_relation; }
    LONG ChildEntity() const { return m_childEntity; }
    // "RELATION_ID", then "ID": the later one found wins.
    LONG Identifier() const { return m_identifier; }
    const std::string& Name() const { return m_name; }

  private:
    LONG m_diagram = 0;
    LONG m_parentId = 0;
    LONG m_relation = 0;
    LONG m_itemParent = 0;
    LONG m_childEntity = 0;
    LONG m_identifier = 0;
    std::string m_name;
};

class SUITE_EXPORT CRelationAttribReader {
  public:
    void Start(LONG diagram, LONG relation);
    // 0 with the next attribute id of the relationship, or kReaderEnd.
    int Next(LONG* attributeId);

  private:
    BOOL m_bFirst = TRUE;
    LONG m_diagram = 0;
    LONG m_relation = 0;
    LONG m_cursor = 0;
};
