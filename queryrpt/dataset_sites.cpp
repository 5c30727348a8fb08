// The dataset's default compile and evaluation sites.
#include "queryrpt/dataset_sites.h"

#include "queryrpt/aggregate.h"
#include "queryrpt/format.h"

void CDataSetCompileSite::GetColumnType(CDatum& out, uint16_t column) {
    if (!m_dataset || column >= m_dataset->GetColumnCount()) {
        out = CDatum::DataType(DATUM_NULL);
        return;
    }
    out = CDatum::DataType(m_dataset->GetColumnDatumType(column));
}

void CDataSetCompileSite::FindColumn(uint16_t& out, const char* name, uint16_t defaultColumn) {
    out = defaultColumn;
    if (!m_dataset) return;
    const int found = m_dataset->FindColumnByName(name, false);
    if (found >= 0) out = static_cast<uint16_t>(found);
}

CAccumulatorList* CDataSetCompileSite::GetAccumulatorList() {
    return DefaultAccumulatorList();
}

int32_t CDataSetCompileSite::GroupIndex(int32_t) {
    return 0;
}

int32_t CDataSetCompileSite::GroupCount() {
    return 0;
}

void CDataSetEvalSite::GetColumnValue(CDatum& out, uint16_t column) {
    if (!m_dataset) {
        out = CDatum::Null();
        return;
    }
    out = *m_dataset->GetValue(column);
}

const FORMATSETTINGS* CDataSetEvalSite::GetFormatSettings() {
    return DefaultFormatSettings();
}

int32_t CDataSetEvalSite::GetPageNumber() {
    return 0;
}

double CDataSetEvalSite::GetRecordNumber() {
    return 0.0;
}

void CDataSetEvalSite::CompleteAccumulator(int32_t, CAccumulator*) {}
