// Named queries of the repository: names of the queries and of the "Library Trees" variants,
// the columns of the map, and the base of the query callbacks.
#pragma once

#include "dbserver/serverproc.h"
#include "objmodel/qvobject.h"

// "Library Trees" (argument: the variant name as text) and its variants.
#define QVQ_LIBRARY_TREES "Library Trees"
#define QVQ_MAP_TO_DIAGRAMS "Repository Map To Diagrams"
#define QVQ_MAP_TO_DIAGRAMS_ONLY "Repository Map To Diagrams Only"
#define QVQ_MAP_TO_PUNITS "Repository Map To Persistence Units"
#define QVQ_MAP_TEMPLATES "Repository Map For Open Dialog - Templates Only"
#define QVQ_MAP_WITH_SUBJECTS "Repository Map For Open Dialog with Subjects"
#define QVQ_MAP_CLOSE "Repository Map For Close Dialog"
#define QVQ_MAP_MERGE "Repository Map For Merge Dialog"
#define QVQ_MAP_VERSIONS "Repository Map To Versions"
#define QVQ_MAP_PUNIT_VERSIONS "Repository Map To Punit Versions"

// The 23 columns of "Library Trees", in table order.
#define QVQ_MAP_COLUMN_COUNT 23
SUITE_EXPORT const char* QVMapColumnName(int index);

// The names of every query the library answers (null-terminated list).
SUITE_EXPORT const char* const* QVQueryNames();

// Base of the query callbacks of unit loaders: RunQuery runs the callback's query for a unit; a
// subclass may replace it. A callback that cannot take what its rows need (a null creation, a
// failed read at the end of the rows) records the failure, and ServerExecuteQuery answers it.
class SUITE_EXPORT CQVQueryCallback : public CHNAbstractQueryCallback {
  public:
    CQVQueryCallback();
    virtual ~CQVQueryCallback();
    int Filter(unsigned long row, void* work) override;
    virtual KDMRC RunQuery(CQVQueryCallback* cb, CQVObject* unit, OBJECT_OPEN_WORKAREA* work);
    // The first failure recorded since the last ClearFailure (0: none).
    KDMRC GetFailure() const { return m_nFailure; }
    void ClearFailure() { m_nFailure = 0; }

  protected:
    void SetFailure(KDMRC rc) {
        if (!m_nFailure) m_nFailure = rc;
    }

  private:
    KDMRC m_nFailure = 0;
};

// The callback through which a unit's generic load makes one object per row of "Punit Get
// Objects" (made by the factory's CreatePersistenceUnitObjectCallback; the library uses this
// class itself when the factory makes none). Filter makes the row's object by the factory's
// creation for its class, in the container the id map gives (else the unit), puts it in the id
// map and in pLastObject, and answers 0; a row whose id the map already holds is left (1).
class SUITE_EXPORT CQVPersistenceUnitObjectCallback : public CQVQueryCallback {
  public:
    explicit CQVPersistenceUnitObjectCallback(CQVPersistenceUnit* unit);
    ~CQVPersistenceUnitObjectCallback() override;
    int Filter(unsigned long row, void* work) override;
    CQVPersistenceUnit* GetUnit() const { return m_pUnit; }

  protected:
    CQVPersistenceUnit* m_pUnit;
};
