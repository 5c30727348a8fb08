// The dataset's default sites for formulas: CDataSetCompileSite answers a compile's questions
// about columns from a dataset (names match without regard to case), and CDataSetEvalSite gives
// an evaluation the current row's values. Both hold an owner reference that derived sites (the
// data grouper's) use. Aggregates compiled against the default site join the process-wide
// default accumulator list, which nobody drives; the default site has no groups, pages or
// record numbers.
#pragma once

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/formula_tree.h"

class CDataSetCompileSite : public CFormulaCompileSite {
  public:
    explicit CDataSetCompileSite(CAbstractDataSet* dataset, void* owner = nullptr)
        : m_dataset(dataset), m_owner(owner) {}
    void GetColumnType(CDatum& out, uint16_t column) override;
    void FindColumn(uint16_t& out, const char* name, uint16_t defaultColumn) override;
    CAccumulatorList* GetAccumulatorList() override;
    int32_t GroupIndex(int32_t group) override;
    int32_t GroupCount() override;

    CAbstractDataSet* Dataset() const { return m_dataset; }
    void* Owner() const { return m_owner; }

  protected:
    CAbstractDataSet* m_dataset;
    void* m_owner;
};

class CDataSetEvalSite : public CFormulaEvalSite {
  public:
    CDataSetEvalSite(CAbstractDataSet* dataset, bool ignoreCase, void* owner = nullptr)
        : m_dataset(dataset), m_owner(owner) {
        this->ignoreCase = ignoreCase;
    }
    void GetColumnValue(CDatum& out, uint16_t column) override;
    const FORMATSETTINGS* GetFormatSettings() override;
    int32_t GetPageNumber() override;
    double GetRecordNumber() override;
    void CompleteAccumulator(int32_t level, CAccumulator* accumulator) override;

    CAbstractDataSet* Dataset() const { return m_dataset; }
    void* Owner() const { return m_owner; }

  protected:
    CAbstractDataSet* m_dataset;
    void* m_owner;
};
