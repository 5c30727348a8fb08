// The row callbacks of the "Diagram Get ..." queries: a unit that loads its contents itself
// (instead of the generic CQVPersistenceUnit::RetrieveFromServer) runs these queries through
// CQVObject::ServerExecuteQuery with one callback each, in this order: entities, attributes,
// subject areas, stored displays; then its text properties (CQVTextPropHandler::LoadTextProps).
//
// Each Filter takes one row of its query into the work area (OBJECT_OPEN_WORKAREA, zeroed by the
// caller, then given the unit and the id map, id → object): an object already in the id map is
// taken again (a load of modified objects), never made twice; a new one is made by the factory's
// typed creation with its container from the id map (an attribute whose entity is not in the map
// is left out), put in the id map and in the second map when one is given, and becomes
// pLastObject. Filter answers 0 when it took the row, 1 when not. Filter(0, work) ends the rows:
// the stored-display callback then loads the features and physical properties of every object in
// the id map. RunQuery runs the callback's query for the unit; a subclass may replace it.
//
// The entity callback hands the "Hidden" cell to the unit object's ProcessHiddenFlag (the column
// index in nHiddenCol); the attribute callback keeps the index of "Relationship_Id" in
// nRelationshipCol for a subclass that reads it after the base Filter. Each row costs a few map
// look-ups; the end of the stored displays costs two queries over the unit.
#pragma once

#include "objmodel/qvquery.h"

// "Diagram Get Entities": Id, Name, Hidden, Derived, Description.
class SUITE_EXPORT CQVEntityCallback : public CQVQueryCallback {
  public:
    CQVEntityCallback();
    ~CQVEntityCallback() override;
    int Filter(unsigned long row, void* work) override;
    KDMRC RunQuery(CQVQueryCallback* cb, CQVObject* unit, OBJECT_OPEN_WORKAREA* work) override;
};

// "Diagram Get Attributes": Id, Entity_Id, Name, Relationship_Id, Description.
class SUITE_EXPORT CQVAttributeCallback : public CQVQueryCallback {
  public:
    CQVAttributeCallback();
    ~CQVAttributeCallback() override;
    int Filter(unsigned long row, void* work) override;
    KDMRC RunQuery(CQVQueryCallback* cb, CQVObject* unit, OBJECT_OPEN_WORKAREA* work) override;
};

// "Diagram Get Subject Areas" (or "... Modified Subject Areas" when the work area loads modified
// objects only): Id, Name, Description, Member_Id, a row per member. A subject area taken again
// gets the members of its rows in place of the ones it had.
class SUITE_EXPORT CQVSubjectAreaCallback : public CQVQueryCallback {
  public:
    CQVSubjectAreaCallback();
    ~CQVSubjectAreaCallback() override;
    int Filter(unsigned long row, void* work) override;
    KDMRC RunQuery(CQVQueryCallback* cb, CQVObject* unit, OBJECT_OPEN_WORKAREA* work) override;
};

// "Diagram Get Stored Displays": Id, Name, Subject_Area_Id, Description; at the end of the rows
// the unit's features and physical properties.
class SUITE_EXPORT CQVStoredDisplayCallback : public CQVQueryCallback {
  public:
    CQVStoredDisplayCallback();
    ~CQVStoredDisplayCallback() override;
    int Filter(unsigned long row, void* work) override;
    KDMRC RunQuery(CQVQueryCallback* cb, CQVObject* unit, OBJECT_OPEN_WORKAREA* work) override;
};
