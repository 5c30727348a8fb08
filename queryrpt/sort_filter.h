// The algorithms that turn a requested sort and filter into a dataset's current index.
//
// ApplyFilter evaluates the filter formula on every row of the original index, in order, and
// keeps the rows it passes (or, with FilterOut, those it does not); the current index gets the
// kept offsets in arrival order. SortRows extracts every row's sort key values once, then orders
// the rows with a bounded three-way quicksort (median of three; recursion only into the smaller
// part) and stores the sorted offsets in the index. Equal rows end in no defined order.
// Both call the continue callback (after every row of a filter, every 501 rows of key
// extraction, every 1000 comparisons of a sort level); a stop fails them with an empty error
// text. On failure the index they were to change is unchanged.
#pragma once

#include "platform/mfc/cstring.h"
#include "queryrpt/abstract_dataset.h"
#include "queryrpt/row_index.h"
#include "queryrpt/sort_filter_info.h"

class CExprNode;

// Compiles a filter over the dataset's columns and checks that it may filter rows (no
// aggregates or special functions, a True/False result). Null with the reason on failure.
CExprNode* CompileFilter(CAbstractDataSet* dataset, const char* text, CString& errorText);
// Compiles a sort key formula over the dataset's columns and checks that it may order rows (it
// names a column; no aggregates or special functions). Null with the reason on failure.
CExprNode* CompileSortKey(CAbstractDataSet* dataset, const char* text, CString& errorText);

bool ApplyFilter(CAbstractDataSet* dataset, const CRowIdx& original, CRowIdx& current,
                 const CSortFilterInfo* arrivalOrder, CSortFilterInfo& currentInfo,
                 CString& errorText, ContinueCallback callback, intptr_t callbackData);

// Bytes the record form of every row's keys takes: a formula key 17, a text column key its
// longest value plus 3, any other column key its payload plus 1, times the rows (64-bit: the
// product of a long text column and many rows does not wrap).
uint64_t EstimateKeyBytes(CAbstractDataSet* dataset, const CSortFilterInfo& info, int32_t rows);

// Sorts the dataset's rows 0..count-1 (which must be visited through `index`).
bool SortRows(CAbstractDataSet* dataset, CRowIdx& index, CSortFilterInfo& info, CString& errorText,
              ContinueCallback callback, intptr_t callbackData);
