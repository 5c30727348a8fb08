// CScriptFilter: the find criteria of one review window, in the order of the find sheet's pages
// (operation kinds, classes, subject areas when the reviewed object has any, objects, property
// names), and the find's state: whether a find is in force, whether it was Find First, whether
// unmatched operations are hidden and matched ones selected, and the page shown last.
//
// Made when the review window opens, gathered once from its display lists, deleted when it closes.
// Matches walks the set criteria in order and stops at the first that does not pass.
#pragma once

#include <memory>
#include <vector>

#include "changemgr/filter_criteria.h"

class CScriptFilter {
  public:
    // Builds the criteria; the subject-area criterion only when the reviewed object's context holds
    // subject areas.
    CScriptFilter(HQVOBJ reviewedObject, HQVOBJ repository);
    ~CScriptFilter();
    CScriptFilter(const CScriptFilter&) = delete;
    CScriptFilter& operator=(const CScriptFilter&) = delete;

    // Gathers the offered values from the items of both lists (second may be null).
    void Gather(const QVDISPLAYLIST* first, const QVDISPLAYLIST* second);
    // 1 when at least one criterion is set and every set criterion passes (matches, or does not
    // match while negated); else 0.
    BOOL Matches(BOOL listRequiresPairing, HQVITEM item) const;
    // Whether any criterion is set.
    BOOL AnySet() const;

    int GetCriterionCount() const { return static_cast<int>(m_criteria.size()); }
    CFilterCriterion* GetCriterion(int index) const;
    template <class T> T* Find() const {
        for (const auto& c : m_criteria)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    BOOL m_bInForce = FALSE;
    BOOL m_bFindFirst = FALSE;
    BOOL m_bHideUnmatched = FALSE;
    BOOL m_bSelectMatched = FALSE;
    int m_nLastPage = 0;

  private:
    std::vector<std::unique_ptr<CFilterCriterion>> m_criteria;
};
