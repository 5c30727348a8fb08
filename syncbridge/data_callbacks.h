// The row callbacks through which the data-model unit loads a diagram's attributes and subject
// areas (data_unit.h): the object-model library's callbacks, with the synchronizer's query
// operations. CSYAttributeCallback also keeps, on each attribute it loads, the relationship the
// attribute comes from, which a new mirror of the attribute carries as "ZLKDRelationId".
//
// Each row costs what the library's callback costs, plus one cell read for an attribute.
#pragma once

#include "objmodel/qvcallbacks.h"

class SUITE_EXPORT CSYAttributeCallback : public CQVAttributeCallback {
  public:
    CSYAttributeCallback();
    ~CSYAttributeCallback() override;
    // The library takes the row; a CSYAttribute it made or took again gets the row's
    // relationship (0 when the cell is empty).
    int Filter(unsigned long row, void* work) override;
    // "Diagram Get Attributes" for the unit; the work area's second map is taken away first.
    KDMRC RunQuery(CQVQueryCallback* cb, CQVObject* unit, OBJECT_OPEN_WORKAREA* work) override;
};

class SUITE_EXPORT CSYSubjectAreaCallback : public CQVSubjectAreaCallback {
  public:
    CSYSubjectAreaCallback();
    ~CSYSubjectAreaCallback() override;
    // "Diagram Get Modified Subject Areas" when the work area loads modified objects only, else
    // "Diagram Get Subject Areas".
    KDMRC RunQuery(CQVQueryCallback* cb, CQVObject* unit, OBJECT_OPEN_WORKAREA* work) override;
};
