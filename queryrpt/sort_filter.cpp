// ApplyFilter and SortRows.
#include "queryrpt/sort_filter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "queryrpt/buffered_file.h"
#include "queryrpt/column_info.h"
#include "queryrpt/dataset_sites.h"
#include "queryrpt/dataset_strings.h"
#include "queryrpt/quick_sort.h"
#include "queryrpt/sort_keys.h"
#include "queryrpt/work_memory.h"

namespace {

// Compiles one formula over the dataset's columns; null with the compiler's message on failure.
CExprNode* CompileOver(CAbstractDataSet* dataset, const char* text, uint32_t* flags,
                       CString& errorText) {
    CDataSetCompileSite site(dataset);
    CFormulaContext context(&site);
    CompileFormula(text, context);
    if (!context.root) {
        errorText = context.error ? context.error : "";
        return nullptr;
    }
    *flags = context.flags;
    return context.root;
}

// Compiles the formula keys into the keys' compiled slots. An empty formula fails without a
// message.
bool CompileSortKeys(CAbstractDataSet* dataset, CSortFilterInfo& info, CString& errorText) {
    for (int k = 0; k < info.GetKeyCount(); ++k) {
        SORTKEY* key = info.Key(k);
        if (!key->isFormula) continue;
        bool ok = !key->formula.IsEmpty();
        if (ok) {
            key->compiled = CompileSortKey(dataset, key->formula, errorText);
            ok = key->compiled != nullptr;
        }
        if (!ok) {
            for (int j = 0; j <= k; ++j) {
                delete info.Key(j)->compiled;
                info.Key(j)->compiled = nullptr;
            }
            return false;
        }
    }
    return true;
}

void DeleteCompiledKeys(CSortFilterInfo& info) {
    for (int k = 0; k < info.GetKeyCount(); ++k) {
        delete info.Key(k)->compiled;
        info.Key(k)->compiled = nullptr;
    }
}

// A key value of the current row.
void KeyValue(CAbstractDataSet* dataset, const SORTKEY& key, CDatum& out) {
    if (key.isFormula) {
        CDataSetEvalSite site(dataset, key.caseSensitive == 0);
        key.compiled->Evaluate(out, &site);
    } else {
        out = *dataset->GetValue(key.column);
    }
}

// The key file as the record form's byte stream.
class CKeyFile : public CDatumFile {
  public:
    explicit CKeyFile(CBufferedFile& file) : file_(file) {}
    UINT Read(void* buffer, UINT count) override {
        try {
            return file_.Read(buffer, count);
        } catch (CException* e) {
            e->Delete();
            return 0;
        }
    }
    bool Write(const void* buffer, UINT count) override {
        try {
            file_.Write(buffer, count);
            return true;
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    }
    bool Seek(uint32_t position) override {
        try {
            file_.Seek(static_cast<LONG>(position), CFile::begin);
            return true;
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    }
    uint32_t GetPosition() override { return file_.GetPosition(); }

  private:
    CBufferedFile& file_;
};

// Rows compared by their keys read back from the key file.
class CRecordFormSorter {
  public:
    CRecordFormSorter(const CSortFilterInfo& info, CKeyFile& keys, uint32_t* offsets,
                      uint32_t* positions, ContinueCallback callback, intptr_t data)
        : info_(info), keys_(keys), offsets_(offsets), positions_(positions), callback_(callback),
          data_(data) {}

    int Compare(uint32_t x, uint32_t y) {
        uint32_t px = positions_[x], py = positions_[y];
        for (int k = 0; k < info_.GetKeyCount(); ++k) {
            DatumRead(a_, keys_, px, &poolA_);
            DatumRead(b_, keys_, py, &poolB_);
            const SORTKEY* key = info_.Key(k);
            const int r = DatumCompare(a_, b_, key->caseSensitive);
            if (r != 0) return key->ascending ? r : -r;
        }
        return 0;
    }
    void Swap(uint32_t x, uint32_t y) {
        std::swap(offsets_[x], offsets_[y]);
        std::swap(positions_[x], positions_[y]);
    }
    bool Continue() { return callback_(data_) != 0; }

  private:
    const CSortFilterInfo& info_;
    CKeyFile& keys_;
    uint32_t* offsets_;
    uint32_t* positions_;
    ContinueCallback callback_;
    intptr_t data_;
    CDatum a_, b_;
    CDatumTextPool poolA_, poolB_;
};

// Rows compared by their decoded keys in memory.
class CMemorySorter {
  public:
    CMemorySorter(CSortKeyRecords& records, ContinueCallback callback, intptr_t data)
        : records_(records), callback_(callback), data_(data) {}
    int Compare(uint32_t a, uint32_t b) { return records_.Compare(a, b); }
    void Swap(uint32_t a, uint32_t b) { records_.Swap(a, b); }
    bool Continue() { return callback_(data_) != 0; }

  private:
    CSortKeyRecords& records_;
    ContinueCallback callback_;
    intptr_t data_;
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using OffsetArray = std::unique_ptr<uint32_t[], FreeDeleter>;

OffsetArray NewOffsetArray(int32_t n) {
    if (!WorkBufferAllows(size_t(n), sizeof(uint32_t))) return nullptr;
    return OffsetArray(
        static_cast<uint32_t*>(std::malloc(size_t(n > 0 ? n : 1) * sizeof(uint32_t))));
}

} // namespace

uint64_t EstimateKeyBytes(CAbstractDataSet* dataset, const CSortFilterInfo& info, int32_t rows) {
    uint64_t perRow = 0;
    const CColumnInfo* columns = dataset->GetColumnInfo();
    for (int k = 0; k < info.GetKeyCount(); ++k) {
        const SORTKEY* key = info.Key(k);
        if (key->isFormula) {
            perRow += 17;
            continue;
        }
        const DATUM_TYPE type = dataset->GetColumnDatumType(key->column);
        const COLUMNDESC* c = columns ? columns->Column(key->column) : nullptr;
        if (type == DATUM_STRING)
            perRow += uint64_t(c ? c->storageLength : 0) + 3;
        else
            perRow += uint64_t(DatumPayloadSize(type)) + 1;
    }
    return perRow * uint64_t(rows > 0 ? rows : 0);
}

CExprNode* CompileSortKey(CAbstractDataSet* dataset, const char* text, CString& errorText) {
    uint32_t flags = 0;
    CExprNode* root = CompileOver(dataset, text, &flags, errorText);
    if (!root) return nullptr;
    if ((flags & (FF_AGGREGATE | FF_SPECIALFUNC)) || !(flags & FF_COLUMN)) {
        errorText = LoadEngineString(IDS_SORTKEY_NOT_COLUMN);
        delete root;
        return nullptr;
    }
    return root;
}

CExprNode* CompileFilter(CAbstractDataSet* dataset, const char* text, CString& errorText) {
    uint32_t flags = 0;
    CExprNode* root = CompileOver(dataset, text, &flags, errorText);
    if (!root) return nullptr;
    if (flags & (FF_AGGREGATE | FF_SPECIALFUNC)) {
        errorText = LoadEngineString(IDS_FILTER_AGGREGATE);
    } else if (!(flags & FF_BOOLEAN)) {
        errorText = LoadEngineString(IDS_FILTER_NOT_BOOLEAN);
    } else {
        return root;
    }
    delete root;
    return nullptr;
}

bool ApplyFilter(CAbstractDataSet* dataset, const CRowIdx& original, CRowIdx& current,
                 const CSortFilterInfo* arrivalOrder, CSortFilterInfo& currentInfo,
                 CString& errorText, ContinueCallback callback, intptr_t callbackData) {
    errorText.Empty();
    if (!callback) callback = AlwaysContinue;
    if (original.GetCount() == 0) return true;
    // The kept rows are in arrival order: the current order is the arrival order, or none.
    auto takeArrivalKeys = [&]() {
        if (arrivalOrder)
            currentInfo.CopyKeysFrom(*arrivalOrder);
        else
            currentInfo.SetKeyCount(0);
    };
    if (currentInfo.m_filter.IsEmpty()) {
        if (!current.CopyIndex(original)) {
            errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
            return false;
        }
        takeArrivalKeys();
        return true;
    }
    std::unique_ptr<CExprNode> filter(CompileFilter(dataset, currentInfo.m_filter, errorText));
    if (!filter) return false;
    const int32_t n = original.GetCount();
    // The kept rows' offsets, read from the original index (an array of its own only when the
    // index lives in its file).
    OffsetArray copied;
    const uint32_t* offsets = original.Data();
    if (!offsets) {
        copied.reset(original.ToArray());
        offsets = copied.get();
    }
    std::vector<uint32_t> kept;
    if (!offsets) {
        errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
        return false;
    }
    CDataSetEvalSite site(dataset, currentInfo.m_filterCaseSensitive == 0);
    CDatum result;
    try {
        for (int32_t i = 0; i < n; ++i) {
            if (!dataset->MoveToRow(i)) {
                errorText = LoadEngineString(IDS_FILTER_EVALUATION);
                return false;
            }
            filter->Evaluate(result, &site);
            if (result.GetType() != DATUM_BOOLEAN) {
                errorText = LoadEngineString(IDS_FILTER_EVALUATION);
                return false;
            }
            const bool value = result.BooleanValue() != 0;
            if (currentInfo.m_filterOut ? !value : value) kept.push_back(offsets[size_t(i)]);
            if (!callback(callbackData)) {
                errorText.Empty();
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
        return false;
    }
    if (!current.SetFromArray(kept.data(), int32_t(kept.size()))) {
        errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
        return false;
    }
    takeArrivalKeys();
    return true;
}

namespace {

enum SortOutcome { kSorted, kStopped, kFailed, kNoMemory };

// The sort over decoded keys in memory. kNoMemory when the keys do not fit (the record form
// then takes over); nothing has changed the index then.
SortOutcome SortInMemory(CAbstractDataSet* dataset, CRowIdx& index, CSortFilterInfo& info,
                         ContinueCallback callback, intptr_t callbackData) {
    const int32_t n = index.GetCount();
    std::vector<BYTE> caseSensitive, ascending;
    for (int k = 0; k < info.GetKeyCount(); ++k) {
        caseSensitive.push_back(info.Key(k)->caseSensitive ? 1 : 0);
        ascending.push_back(info.Key(k)->ascending ? 1 : 0);
    }
    CSortKeyRecords records;
    if (!records.Reserve(n, caseSensitive, ascending)) return kNoMemory;
    std::vector<CDatum> values(info.GetKeyCount());
    std::vector<const CDatum*> pointers(info.GetKeyCount());
    for (int k = 0; k < info.GetKeyCount(); ++k)
        pointers[size_t(k)] = &values[size_t(k)];
    int32_t sinceCall = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t offset = dataset->GetRecordOffset(i);
        if (offset < 0 || !dataset->MoveToRow(i)) return kFailed;
        for (int k = 0; k < info.GetKeyCount(); ++k) {
            const SORTKEY& key = *info.Key(k);
            if (key.isFormula)
                KeyValue(dataset, key, values[size_t(k)]);
            else
                pointers[size_t(k)] = dataset->GetValue(key.column);
        }
        if (!records.Add(static_cast<uint32_t>(offset), pointers.data())) return kNoMemory;
        if (++sinceCall > 500) {
            sinceCall = 0;
            if (!callback(callbackData)) return kStopped;
        }
    }
    CMemorySorter sorter(records, callback, callbackData);
    if (!QuickSort(sorter, static_cast<uint32_t>(n))) return kStopped;
    OffsetArray offsets = NewOffsetArray(n);
    if (!offsets) return kNoMemory;
    for (int32_t i = 0; i < n; ++i)
        offsets[size_t(i)] = records.Offset(uint32_t(i));
    return index.SetFromArray(offsets.get(), n) ? kSorted : kFailed;
}

} // namespace

bool SortRows(CAbstractDataSet* dataset, CRowIdx& index, CSortFilterInfo& info, CString& errorText,
              ContinueCallback callback, intptr_t callbackData) {
    errorText.Empty();
    if (!callback) callback = AlwaysContinue;
    const int32_t n = index.GetCount();
    if (n <= 0 || info.GetKeyCount() == 0) return true;
    if (!CompileSortKeys(dataset, info, errorText)) return false;
    struct CompiledGuard {
        CSortFilterInfo& info;
        ~CompiledGuard() { DeleteCompiledKeys(info); }
    } guard{info};

    switch (SortInMemory(dataset, index, info, callback, callbackData)) {
    case kSorted:
        return true;
    case kStopped:
        return false;
    case kFailed:
        errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
        return false;
    case kNoMemory:
        break; // the keys go to a key file in their record form
    }

    OffsetArray offsets = NewOffsetArray(n);
    OffsetArray positions = NewOffsetArray(n);
    CBufferedFile keyFile;
    // The estimate is a 64-bit product; the head takes at most the work buffer limit of it.
    const uint64_t estimate = EstimateKeyBytes(dataset, info, n);
    const uint64_t limit = std::min<uint64_t>(WorkBufferLimit(), INT32_MAX);
    keyFile.SetBufferSize(static_cast<UINT>(estimate < limit ? estimate : limit));
    if (!offsets || !positions || !keyFile.OpenTemp()) {
        errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
        return false;
    }
    struct FileGuard {
        CBufferedFile& file;
        ~FileGuard() {
            try {
                file.Close();
            } catch (CException* e) {
                e->Delete();
            }
        }
    } fileGuard{keyFile};
    CKeyFile keys(keyFile);

    CDatum value;
    int32_t sinceCall = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t offset = dataset->GetRecordOffset(i);
        if (offset < 0 || !dataset->MoveToRow(i)) {
            errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
            return false;
        }
        offsets[size_t(i)] = static_cast<uint32_t>(offset);
        positions[size_t(i)] = keys.GetPosition();
        for (int k = 0; k < info.GetKeyCount(); ++k) {
            KeyValue(dataset, *info.Key(k), value);
            if (!DatumWrite(value, keys)) {
                errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
                return false;
            }
        }
        if (++sinceCall > 500) {
            sinceCall = 0;
            if (!callback(callbackData)) return false;
        }
    }
    keyFile.FitBuffer(true, false); // comparisons read memory when it can be had
    CRecordFormSorter sorter(info, keys, offsets.get(), positions.get(), callback, callbackData);
    if (!QuickSort(sorter, static_cast<uint32_t>(n))) return false;
    if (!index.SetFromArray(offsets.get(), n)) {
        errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
        return false;
    }
    return true;
}
