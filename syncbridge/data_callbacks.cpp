// CSYAttributeCallback and CSYSubjectAreaCallback.
#include "syncbridge/data_callbacks.h"

#include "syncbridge/data_objects.h"
#include "syncbridge/cast_memo.h"

// --- CSYAttributeCallback --------------------------------------------------------------------
CSYAttributeCallback::CSYAttributeCallback() = default;
CSYAttributeCallback::~CSYAttributeCallback() = default;

int CSYAttributeCallback::Filter(unsigned long row, void* work) {
    // The library's callback has to run first, since the object it leaves in pLastObject is the
    // one completed below.
    const int result = CQVAttributeCallback::Filter(row, work);
    auto* w = static_cast<OBJECT_OPEN_WORKAREA*>(work);
    // A nonzero result from the library is passed back as it is, and the attribute is left alone.
    if (result != 0 || row == 0 || !w) return result;
    // The cast gives null when the last object is not a CSYAttribute, and then nothing is stored.
    if (CSYAttribute* attribute = SYCast<CSYAttribute>(w->pLastObject)) {
        const HRTMROW r = static_cast<HRTMROW>(row);
        const int column = w->nRelationshipCol;
        // The null test comes first so that an empty cell gives a definite 0.
        // CSYAttribute::ServerCreate later writes this value to the mirror.
        attribute->m_nRelationshipValue =
            rtm_is_null(column, r) ? 0 : static_cast<uint32_t>(rtm_row_val(column, r));
    }
    return result;
}

// The callback argument is ignored: this object passes itself to the query together with the work
// area.
KDMRC CSYAttributeCallback::RunQuery(CQVQueryCallback*, CQVObject* unit,
                                     OBJECT_OPEN_WORKAREA* work) {
    if (work) work->pSecondMap = nullptr;
    return CQVObject::ServerExecuteQuery("Diagram Get Attributes", nullptr, nullptr, 0, unit,
                                         CQVObject::m_pCurrentRepository, nullptr, this, work);
}

// --- CSYSubjectAreaCallback ------------------------------------------------------------------
CSYSubjectAreaCallback::CSYSubjectAreaCallback() = default;
CSYSubjectAreaCallback::~CSYSubjectAreaCallback() = default;

KDMRC CSYSubjectAreaCallback::RunQuery(CQVQueryCallback*, CQVObject* unit,
                                       OBJECT_OPEN_WORKAREA* work) {
    // Without a work area the condition is false, so the query for all subject areas runs.
    const char* query = work && work->bModifiedOnly ? "Diagram Get Modified Subject Areas"
                                                    : "Diagram Get Subject Areas";
    return CQVObject::ServerExecuteQuery(query, nullptr, nullptr, 0, unit,
                                         CQVObject::m_pCurrentRepository, nullptr, this, work);
}
