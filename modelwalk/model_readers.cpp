// The readers of the modeller's diagrams, entities, attributes, relationships and relationship
// attribute ids.
#include "modelwalk/model_readers.h"

#include <new>

#include "modelapi/modelapi.h"
#include "modelapi/property_set.h"
#include "modelwalk/modeller_connection.h"
#include "modelwalk/property_values.h"
#include "outside/kadmo/model_server.h"

using modelwalk::Connection;
using modelwalk::ReadNumber;
using modelwalk::ReadText;

namespace {

// The item readers turn the server's first and next calls into a pull loop: Start records what to
// walk and sets the first-call flag, then Next obtains an object handle, has PublishAndRead fetch
// its properties through the shared block, and fills the fields. They share the one server and
// block held by Connection(), looked up at each call. A set reaches the caller only on success; a
// rejected one is deleted here. An item that is not accepted ends the diagram and attribute walks,
// while the entity walk goes on to the next.
IKadmoModelServer* Server() {
    return Connection().server;
}

bool BlockMapped() {
    return Connection().view != nullptr;
}

} // namespace

// Publishes the object named by m_object first and reads the block second, since publishing is
// what fills it. On success the new set belongs to the caller; when reading fails it is deleted
// here, so nullptr leaves nothing to free.
CHNPropertySet* CModelReader::PublishAndRead() const {
    if (!BlockMapped() || !Server()) return nullptr;
    if (Server()->PublishObject(m_object) != S_OK) return nullptr;
    auto* set = new (std::nothrow) CHNPropertySet;
    if (!set) return nullptr;
    if (!set->ReadFromBlock(Connection().view, HN_SHARED_BLOCK_SIZE)) {
        delete set;
        return nullptr;
    }
    return set;
}

// ---- Diagrams -------------------------------------------------------------------------------

void CDiagramReader::Start() {
    m_bFirst = TRUE;
}

int CDiagramReader::Next(CHNPropertySet** set) {
    if (!Server()) return kReaderEnd;
    const HRESULT hr = m_bFirst ? Server()->GetFirstDiagram(&m_diagram, &m_object)
                                : Server()->GetNextDiagram(&m_diagram, &m_object);
    // Only S_OK counts as an item, so other success codes end the walk too. The first-call flag is
    // still set if the very first call fails, and a later Next then asks for the first diagram
    // again.
    if (hr != S_OK) return kReaderEnd;
    m_bFirst = FALSE;
    m_name.clear();
    m_targetSystem.clear();
    // Reset before reading, so that the previous diagram's id cannot pass the acceptance test
    // below.
    m_id = -1;
    CHNPropertySet* item = PublishAndRead();
    if (!item) return kReaderEnd;
    ReadText(item, "DIAG_PROP", "NAME", &m_name);
    ReadText(item, "DIAG_PROP", "TARGET_SYSTEM", &m_targetSystem);
    ReadNumber(item, "DIAG_PROP", "ID", &m_id);
    if (m_id == -1 || m_name.empty()) {
        delete item;
        return kReaderEnd;
    }
    *set = item;
    return 0;
}

// ---- Entities -------------------------------------------------------------------------------

void CEntityReader::Start(LONG diagram) {
    // No call goes to the server here; the enumeration begins with the first Next.
    m_diagram = diagram;
    m_bFirst = TRUE;
}

int CEntityReader::Next(CHNPropertySet** set) {
    for (;;) {
        if (!Server()) return kReaderEnd;
        const HRESULT hr = m_bFirst ? Server()->GetFirstEntity(m_diagram, &m_entity, &m_object)
                                    : Server()->GetNextEntity(m_diagram, &m_entity, &m_object);
        if (hr != S_OK) return kReaderEnd;
        m_bFirst = FALSE;
        m_id = 0;
        m_logicalName.clear();
        m_physicalName.clear();
        CHNPropertySet* item = PublishAndRead();
        // An entity that cannot be published or read ends the walk, unlike one that was read but
        // lacks an id or logical name.
        if (!item) return kReaderEnd;
        ReadNumber(item, "ENT_PROP", "ID", &m_id);
        ReadText(item, "ENT_PROP", "LOGICAL_NAME", &m_logicalName);
        ReadText(item, "ENT_PROP", "PHYSICAL_NAME", &m_physicalName);
        if (m_id != 0 && !m_logicalName.empty()) {
            *set = item;
            return 0;
        }
        // An entity without an identifier or a name cannot be put on a form; the entities after
        // it still can.
        delete item;
    }
}

// ---- Attributes -----------------------------------------------------------------------------

void CAttributeReader::Start(LONG diagram, LONG entity) {
    m_diagram = diagram;
    m_entity = entity;
    // Ordinal() gives -1 until the first Next reaches the server.
    m_ordinal = -1;
    m_bFirst = TRUE;
}

int CAttributeReader::Next(CHNPropertySet** set) {
    if (!Server()) return kReaderEnd;
    const HRESULT hr = m_bFirst
                           ? Server()->GetFirstAttribute(m_diagram, m_entity, &m_cursor, &m_object)
                           : Server()->GetNextAttribute(m_diagram, m_entity, &m_cursor, &m_object);
    // Must run before m_bFirst is cleared, and it also counts the call that finds no further item:
    // three attributes get 0, 1 and 2, and the ending call leaves 3.
    m_ordinal = m_bFirst ? 0 : m_ordinal + 1;
    if (hr != S_OK) return kReaderEnd;
    m_bFirst = FALSE;
    m_id = 0;
    m_baseName.clear();
    m_roleName.clear();
    m_physicalName.clear();
    m_displayName.clear();
    m_cdType.clear();
    m_attributeType.clear();
    m_domainId = 0;
    m_relationId = -1;
    CHNPropertySet* item = PublishAndRead();
    if (!item) return kReaderEnd;
    ReadNumber(item, "ATTRIB_INFO", "ID", &m_id);
    ReadText(item, "ATTRIB_INFO", "BASE_NAME", &m_baseName);
    ReadText(item, "ATTRIB_INFO", "ROLE_NAME", &m_roleName);
    ReadText(item, "ATTRIB_INFO", "PHYSICAL_NAME", &m_physicalName);
    ReadText(item, "ATTRIB_INFO", "DISPLAY_NAME", &m_displayName);
    ReadText(item, "ATTRIB_INFO", "CD_TYP", &m_cdType);
    ReadText(item, "ATTRIB_INFO", "ATTRIB_TYPE", &m_attributeType);
    ReadNumber(item, "ATTRIB_INFO", "DOMAIN_ID", &m_domainId);
    ReadNumber(item, "ATTRIB_INFO", "RELATION_ID", &m_relationId);
    // Checked only after every field is filled, so after a rejection the getters still describe
    // the rejected attribute, while *set is left untouched.
    if (m_id == 0 || m_baseName.empty()) {
        delete item;
        return kReaderEnd;
    }
    *set = item;
    return 0;
}

// ---- Relationships --------------------------------------------------------------------------

void CRelationshipReader::Start(LONG diagram, LONG parentId) {
    m_diagram = diagram;
    m_parentId = parentId;
    m_bFirst = TRUE;
}

int CRelationshipReader::Next(CHNPropertySet** set) {
    // The block is tested up front because the loop below passes over items that fail to publish;
    // without a view it would go through all the relationships for nothing.
    if (!Server() || !BlockMapped()) return kReaderEnd;
    for (;;) {
        const HRESULT hr =
            m_bFirst ? Server()->GetFirstRelation(m_diagram, &m_relation, &m_object, &m_itemParent)
                     : Server()->GetNextRelation(m_diagram, &m_relation, &m_object, &m_itemParent);
        if (hr != S_OK) return kReaderEnd;
        m_bFirst = FALSE;
        m_childEntity = 0;
        m_identifier = 0;
        m_name.clear();
        if (m_itemParent != m_parentId) continue; // another parent's relationship: not published
        CHNPropertySet* item = PublishAndRead();
        // An unreadable relationship is skipped instead of ending the walk. The loop still
        // advances, because m_bFirst is already cleared and the next pass asks for the following
        // item.
        if (!item) continue;
        ReadNumber(item, "RELATION", "CHILD_ENTITY", &m_childEntity);
        ReadNumber(item, "RELATION", "RELATION_ID", &m_identifier);
        // Writes the same field as the line above, so the order decides: with RELATION_ID 7 and ID
        // 12 the identifier is 12.
        ReadNumber(item, "RELATION", "ID", &m_identifier);
        ReadText(item, "RELATION", "NAME", &m_name);
        *set = item;
        return 0;
    }
}

// ---- Relationship attributes ----------------------------------------------------------------

void CRelationAttribReader::Start(LONG diagram, LONG relation) {
    m_diagram = diagram;
    m_relation = relation;
    m_bFirst = TRUE;
}

// The ids come straight from the server call, so this reader publishes nothing and works without a
// mapped block. *attributeId is written only when 0 is returned.
int CRelationAttribReader::Next(LONG* attributeId) {
    IKadmoModelServer* server = Server();
    if (!server) return kReaderEnd;
    LONG id = 0;
    const HRESULT hr = m_bFirst ? server->GetFirstRelAttrib(m_diagram, m_relation, &m_cursor, &id)
                                : server->GetNextRelAttrib(m_diagram, m_relation, &m_cursor, &id);
    if (hr != S_OK) return kReaderEnd;
    m_bFirst = FALSE;
    *attributeId = id;
    return 0;
}
