// The review window's find criteria as one filter.
#include "changemgr/script_filter.h"

#include "changemgr/display_item.h"
#include "objmodel/qvapi.h"

// Combines separate find criteria into one test on an item. The constructor fixes their order,
// Gather shows every item of both lists to each criterion between BeginGathering and EndGathering,
// and Matches then asks the criteria that are set.
CScriptFilter::CScriptFilter(HQVOBJ reviewedObject, HQVOBJ repository) {
    m_criteria.push_back(std::make_unique<COperationCriterion>());
    m_criteria.push_back(std::make_unique<CClassCriterion>(repository));
    const long areaClass = QVEncode(repository, "Class", "Subject Area");
    // Without a subject area class or a reviewed object, areas stays 0 and that criterion is left
    // out, so the indexes of the criteria after it shift down by one.
    const HRTM areas = areaClass > 0 && reviewedObject
                           ? QVFindInContext(reviewedObject, static_cast<unsigned short>(areaClass))
                           : 0;
    if (areas) m_criteria.push_back(std::make_unique<CSubjectAreaCriterion>(areas));
    m_criteria.push_back(std::make_unique<CObjectCriterion>());
    m_criteria.push_back(std::make_unique<CPropertyCriterion>());
}

CScriptFilter::~CScriptFilter() = default;

CFilterCriterion* CScriptFilter::GetCriterion(int index) const {
    return index >= 0 && index < GetCriterionCount() ? m_criteria[index].get() : nullptr;
}

void CScriptFilter::Gather(const QVDISPLAYLIST* first, const QVDISPLAYLIST* second) {
    for (const auto& c : m_criteria)
        c->BeginGathering();
    for (const QVDISPLAYLIST* list : {first, second}) {
        if (IsEmptyList(list)) continue;
        for (uint32_t i = 0; i < list->nCount; ++i)
            for (const auto& c : m_criteria)
                c->Gather(list->pItems[i]);
    }
    for (const auto& c : m_criteria)
        c->EndGathering();
}

BOOL CScriptFilter::AnySet() const {
    for (const auto& c : m_criteria)
        if (c->IsSet()) return TRUE;
    return FALSE;
}

BOOL CScriptFilter::Matches(BOOL listRequiresPairing, HQVITEM item) const {
    BOOL anySet = FALSE;
    for (const auto& c : m_criteria) {
        if (!c->IsSet()) continue;
        anySet = TRUE;
        const BOOL match = c->Matches(listRequiresPairing, item);
        // A criterion fails when its match equals its negation: match 0 with negated 0, or match 1
        // with negated 1. Match 0 with negated 1 passes.
        if ((match != FALSE) == (c->IsNegated() != FALSE)) return FALSE;
    }
    // With no criterion set nothing matches, rather than everything.
    return anySet;
}
