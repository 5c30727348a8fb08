// ExtractDistinctValues: a subset of all rows sorted on the column, then one row per value.
#include <memory>

#include "queryrpt/dataset.h"
#include "queryrpt/sub_dataset.h"

CDataSet* ExtractDistinctValues(CAbstractDataSet* dataset, uint16_t column) {
    if (!dataset || column >= dataset->GetColumnCount()) return nullptr;
    const int32_t rows = dataset->GetRecordCount();
    if (rows <= 0) return nullptr;
    CSubDataSet subset;
    if (!subset.InitSubset(dataset, 0, rows - 1)) return nullptr;
    CSortFilterInfo order;
    if (!order.SetKeyCount(1)) return nullptr;
    SORTKEY* key = order.Key(0);
    key->column = column;
    key->ascending = 1;
    key->caseSensitive = 1;
    key->textKey = dataset->GetColumnDatumType(column) == DATUM_STRING ? 1 : 0;
    CString errorText;
    if (!subset.ApplySortFilter(&order, errorText, AlwaysContinue, 0)) return nullptr;

    CColumnInfo columns;
    if (!columns.SetColumnCount(1)) return nullptr;
    columns.CopyColumn(0, *dataset->GetColumnInfo(), column);
    auto result = std::make_unique<CDataSet>();
    if (!result->InitNew(&columns, nullptr, -1)) return nullptr;
    CDatum last;
    for (int32_t i = 0; i < subset.GetRecordCount(); ++i) {
        const CDatum* value = subset.GetRowValue(i, column);
        if (i > 0 && DatumIsEqual(*value, last, 1)) continue;
        if (!result->SetValue(0, value) || !result->AddRow()) return nullptr;
        last = *value;
    }
    result->EndRows();
    return result.release();
}
