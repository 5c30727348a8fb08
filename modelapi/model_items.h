// The model items that the data modeller's model is handed out as: a diagram (made by this
// library when it copies the host's diagram list) holding entities, attributes and
// relationships (made by the host's legacyapi library, which therefore builds against this
// header), and the record of a connected client.
//
// Each item carries its property list and a slot for the engine object that stands for it while
// the model is written to an engine. Ownership: a diagram frees the storage of its entity and
// relationship arrays without deleting their items (the host takes them back) and deletes its
// owned items; an entity deletes its attributes; a relationship frees its name and id arrays.
#pragma once

#include "modelapi/hn_string.h"
#include "modelapi/model_item.h"
#include "modelapi/object_array.h"
#include "modelapi/property_list.h"

struct IUnknown;

class SUITE_EXPORT CHNDiagramItem : public CHNModelItem {
  public:
    CHNDiagramItem() = default;
    ~CHNDiagramItem() override;

    // The first present entity of that id; null when none.
    class CHNEntityItem* FindEntityById(DWORD entityId) const;

    hn_string m_name;
    DWORD m_diagramId = 0; // the host's number for the diagram
    CHNPropertyList m_properties;
    CHNObjectArray m_entities;  // CHNEntityItem, filled by the host, not owned
    CHNObjectArray m_owned;     // deleted with the diagram
    CHNObjectArray m_relations; // CHNRelationItem, filled by the host, not owned
    IUnknown* m_engineModel = nullptr;
};

class SUITE_EXPORT CHNEntityItem : public CHNModelItem {
  public:
    CHNEntityItem() = default;
    ~CHNEntityItem() override;

    // The first present attribute whose ATTRIB_INFO / ROLE_NAME text equals the name byte for
    // byte; attributes without that entry never match.
    class CHNAttributeItem* FindAttributeByRoleName(const char* name) const;

    DWORD m_host[3] = {};
    DWORD m_entityId = 0; // what RELATION / PARENT_ENTITY and CHILD_ENTITY name
    CHNPropertyList m_properties;
    CHNObjectArray m_attributes; // CHNAttributeItem, owned
    IUnknown* m_engineTable = nullptr;
};

class SUITE_EXPORT CHNAttributeItem : public CHNModelItem {
  public:
    CHNAttributeItem() = default;
    ~CHNAttributeItem() override;

    DWORD m_host[4] = {};
    CHNPropertyList m_properties;
    DWORD m_hostMarker = 0; // cleared before the host adds the attribute's properties again
    IUnknown* m_engineColumn = nullptr;
};

class SUITE_EXPORT CHNRelationItem : public CHNModelItem {
  public:
    CHNRelationItem() = default;
    ~CHNRelationItem() override;

    DWORD m_host[2] = {};
    CHNPropertyList m_properties;
    hn_string* m_childNames = nullptr;  // new[] of m_count: the child entity's names (role names)
    hn_string* m_parentNames = nullptr; // new[] of m_count: the parent entity's names
    DWORD* m_attributeIds = nullptr;    // new[] of m_count
    int m_count = 0;
    IUnknown* m_engineRelation = nullptr;
};

class SUITE_EXPORT CHNClientRecord : public CHNModelItem {
  public:
    CHNClientRecord(int clientId, int clientVersion)
        : m_clientId(clientId), m_clientVersion(clientVersion) {}
    ~CHNClientRecord() override;

    int m_clientId;
    int m_clientVersion;
};
