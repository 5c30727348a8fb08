// The data grouper's sites.
#include "queryrpt/grouper_sites.h"

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/qdata_grouper.h"

CGrouperCompileSite::CGrouperCompileSite(CQDataGrouper* grouper)
    : CDataSetCompileSite(grouper ? grouper->Storage() : nullptr, grouper), m_grouper(grouper) {}

CAccumulatorList* CGrouperCompileSite::GetAccumulatorList() {
    return m_grouper ? m_grouper->Accumulators() : DefaultAccumulatorList();
}

int32_t CGrouperCompileSite::GroupIndex(int32_t group) {
    const int32_t index = group - 1;
    return index >= 0 && index < GroupCount() ? index : -1;
}

int32_t CGrouperCompileSite::GroupCount() {
    return m_grouper ? m_grouper->GroupBreakCount() : 0;
}

CGrouperEvalSite::CGrouperEvalSite(CQDataGrouper* grouper, bool ignoreCase)
    : CDataSetEvalSite(grouper ? grouper->Storage() : nullptr, ignoreCase, grouper),
      m_grouper(grouper) {}

void CGrouperEvalSite::GetColumnValue(CDatum& out, uint16_t column) {
    CAbstractDataSet* storage = m_grouper ? m_grouper->Storage() : nullptr;
    if (!storage) {
        out = CDatum::Null();
        return;
    }
    out = *storage->GetRowValue(m_grouper->Row(), column);
}

const FORMATSETTINGS* CGrouperEvalSite::GetFormatSettings() {
    return m_grouper ? m_grouper->Settings() : DefaultFormatSettings();
}

int32_t CGrouperEvalSite::GetPageNumber() {
    return m_grouper ? m_grouper->PageNumber() : 0;
}

double CGrouperEvalSite::GetRecordNumber() {
    return m_grouper ? double(m_grouper->Row()) + 1.0 : -1.0;
}

void CGrouperEvalSite::CompleteAccumulator(int32_t level, CAccumulator* accumulator) {
    if (m_grouper) m_grouper->CompleteAccumulator(level, accumulator);
}
