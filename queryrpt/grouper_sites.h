// The data grouper's compile and evaluation sites. Formulas compiled for a grouper see the
// dataset's columns, join the grouper's accumulator list with their aggregates and know the
// group breaks; evaluated, they read the grouper's current row, its format settings, page and
// record number, and complete their totals by looking ahead (CQDataGrouper::CompleteAccumulator).
//
// Both are made on the stack for one compile or evaluation. A site without a grouper (one that
// is gone) answers like the dataset's default sites: no groups, no rows, the default settings.
#pragma once

#include "queryrpt/dataset_sites.h"

class CQDataGrouper;

class CGrouperCompileSite : public CDataSetCompileSite {
  public:
    explicit CGrouperCompileSite(CQDataGrouper* grouper);
    CAccumulatorList* GetAccumulatorList() override;
    // 0-based index of a group number, -1 when the grouper has no such break.
    int32_t GroupIndex(int32_t group) override;
    int32_t GroupCount() override;

  private:
    CQDataGrouper* m_grouper;
};

class CGrouperEvalSite : public CDataSetEvalSite {
  public:
    CGrouperEvalSite(CQDataGrouper* grouper, bool ignoreCase);
    void GetColumnValue(CDatum& out, uint16_t column) override;
    const FORMATSETTINGS* GetFormatSettings() override;
    int32_t GetPageNumber() override;
    double GetRecordNumber() override;
    void CompleteAccumulator(int32_t level, CAccumulator* accumulator) override;

  private:
    CQDataGrouper* m_grouper;
};
