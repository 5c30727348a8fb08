// CDataSet: opening, loading from a row source, building rows, values, sorting and filtering.
#include "queryrpt/dataset.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/win/clock.h"
#include "queryrpt/dataset_strings.h"
#include "queryrpt/dates.h"
#include "queryrpt/sort_filter.h"

// Holds a table of rows that come from a driver, from a caller adding them one by one, or from a
// saved file; m_state is 1, 0 or 2 for these. Each row is a record in the row file. m_origIndex
// keeps the record offsets in arrival order and m_curIndex those of a sort or filter, with
// m_unsorted telling which applies. A read turns a row number into an offset, has the row cache
// read the record there, and lets the datum cache convert its columns. Driver rows load lazily,
// when a row, the count or a sort needs them. Once all rows are in, the row file takes no more,
// and sorting and filtering change only the indexes.
IMPLEMENT_DYNAMIC(CDataSet, CAbstractDataSet)

namespace {
// Stores the low byte first whatever the machine's own order, so 0x1234 is written as 34 12. Get16
// and RawValueToVariant rely on this layout.
void Put16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
void Put32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}
uint16_t Get16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before its shift: a top byte of 0x80 or more shifted by 24 as a
// plain int would run into the sign bit.
uint32_t Get32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Number texts longer than this are cut before conversion: no number needs more.
constexpr uint32_t kMaxNumberText = 127;
} // namespace

CDataSet::CDataSet() = default;

// The caches were attached to the work files, so they are detached before the files close, the
// datum cache first because it reads through the row cache. The driver is still here only if
// loading never finished; FinishLoad otherwise deletes it and nulls the pointer.
CDataSet::~CDataSet() {
    delete m_driver;
    m_datumCache.DetachDatumCache();
    m_rowCache.DetachRowCache();
    m_storage.CloseWorkFiles();
}

// ---- Columns and caches ------------------------------------------------------------------

bool CDataSet::ReadDriverColumns() {
    static const uint16_t kAttributes[] = {
        SQL_COLUMN_CASE_SENSITIVE, SQL_COLUMN_DISPLAY_SIZE, SQL_COLUMN_MONEY,
        SQL_COLUMN_NAME,           SQL_COLUMN_NULLABLE,     SQL_COLUMN_PRECISION,
        SQL_COLUMN_SCALE,          SQL_COLUMN_TYPE,         SQL_COLUMN_UNSIGNED};
    char name[1024];
    for (int i = 0; i < m_columns.GetCount(); ++i) {
        COLUMNDESC* c = m_columns.Column(i);
        for (uint16_t attribute : kAttributes) {
            int16_t length = 0;
            int32_t number = 0;
            name[0] = '\0';
            // The driver counts columns from 1, this class from 0. One byte of the buffer is held
            // back so that a name filling all the rest can still be terminated.
            if (!m_driver->DescribeColumn(static_cast<uint16_t>(i + 1), attribute, name,
                                          sizeof name - 1, &length, &number))
                return false;
            switch (attribute) {
            case SQL_COLUMN_CASE_SENSITIVE:
                c->caseSensitive = number ? 1 : 0;
                break;
            case SQL_COLUMN_DISPLAY_SIZE:
                // A negative width or one above 0xFFFE becomes 0xFFFE, so 70000 is kept as 65534
                // and does not wrap round to 4464 in the 16-bit field.
                c->displayWidth =
                    static_cast<uint16_t>(number < 0 || number > 0xFFFE ? 0xFFFE : number);
                break;
            case SQL_COLUMN_MONEY:
                c->money = number ? 1 : 0;
                break;
            case SQL_COLUMN_NAME:
                name[sizeof name - 1] = '\0';
                // The name's length is measured in the buffer; the length the driver reports is
                // not used.
                c->name = CString(name, int(strnlen(name, sizeof name - 1)));
                break;
            case SQL_COLUMN_NULLABLE:
                c->nullable = number ? 1 : 0;
                break;
            case SQL_COLUMN_PRECISION:
                c->precision = number;
                break;
            case SQL_COLUMN_SCALE:
                c->scale = number;
                break;
            case SQL_COLUMN_TYPE:
                m_columns.SetSourceType(i, static_cast<int16_t>(number));
                break;
            default:
                c->isUnsigned = number ? 1 : 0;
                break;
            }
        }
    }
    // Runs after the loop because the decision needs both the type and the precision of a column.
    MarkDoubleColumns();
    return true;
}

// Turns BIGINT, NUMERIC and DECIMAL columns of fewer than 16 digits into SQL_DOUBLE columns. A
// double holds every 15-digit whole number exactly, but not every 16-digit one, so precision 15 is
// converted and precision 16 keeps its type. The flag in m_storeAsDouble records that such a
// column's driver values are still number text, which the changed source type no longer tells; a
// column that was SQL_DOUBLE from the start has flag 0 and its bytes are stored as they come.
void CDataSet::MarkDoubleColumns() {
    m_storeAsDouble.assign(m_columns.GetCount(), 0);
    for (int i = 0; i < m_columns.GetCount(); ++i) {
        COLUMNDESC* c = m_columns.Column(i);
        const bool numericText = c->sourceType == SQL_BIGINT || c->sourceType == SQL_NUMERIC ||
                                 c->sourceType == SQL_DECIMAL;
        if (numericText && c->precision < 16) {
            m_columns.SetSourceType(i, SQL_DOUBLE);
            m_storeAsDouble[size_t(i)] = 1;
        }
    }
}

// Call this only after m_storage has its work files, since the file pointers are taken from it
// here. The row cache is attached first because the datum cache is built on it.
bool CDataSet::AttachCaches() {
    m_rowFile = m_storage.RowFile();
    m_blobFile = m_storage.BlobFile();
    return m_rowCache.AttachRowCache(&m_columns, m_rowFile, m_blobFile) &&
           m_datumCache.AttachDatumCache(&m_columns, &m_rowCache);
}

// ---- Opening over a row source ------------------------------------------------------------

bool CDataSet::OpenDriver(CDataDriver* driver, int preload) {
    if (!driver || !driver->IsOpen() || m_open) return false;
    // From here the dataset owns the driver, even if a later step fails; FinishLoad or the
    // destructor deletes it. When the check above refuses, it stays with the caller.
    m_driver = driver;
    m_rowsLoaded = 0;
    m_rowsComplete = false;
    m_state = 1;
    ForgetCurrentRow();
    m_unsorted = true;
    m_recordCount = driver->GetRowCount();
    // Any negative count means unknown and is brought to the single value -1, so -5 and -1 are
    // treated alike.
    if (m_recordCount < -1) m_recordCount = -1;
    m_countUnknown = m_recordCount == -1;
    if (!m_columns.SetColumnCount(driver->GetColumnCount()) || !ReadDriverColumns()) return false;

    // The head of the row file gets the driver's hint plus a quarter: a hint of 1000 gives 1250.
    // The product is computed in 64 bits so that it cannot overflow before the cap, and a negative
    // hint gives the full kSourceHeadMax.
    const int32_t hint = driver->GetSizeHint();
    UINT head = kSourceHeadMax;
    if (hint >= 0 && uint32_t(hint) < kSourceHeadMax) {
        const uint64_t scaled = uint64_t(hint) * 5 / 4;
        head = static_cast<UINT>(scaled < kSourceHeadMax ? scaled : kSourceHeadMax);
    }
    // The columns must be known by now, because whether a blob file is created depends on them.
    if (!m_storage.CreateWorkFiles(m_columns.HasBlobColumns(), head) || !AttachCaches())
        return false;
    if (!m_origIndex.SetSize(0, true)) return false;

    // These keys describe the order in which the driver delivers its rows. ApplySortFilter
    // compares requests with them and skips a sort the rows already have. If the key list can't be
    // sized, the dataset still opens, just without a known arrival order.
    const uint16_t keys = driver->GetSortKeyCount();
    if (keys > 0 && m_origSort.SetKeyCount(keys)) {
        for (uint16_t k = 0; k < keys; ++k) {
            SORTKEY* key = m_origSort.Key(k);
            if (driver->IsSortKeyFormula(k)) {
                key->isFormula = 1;
                // A formula key has no column, which 0xFFFF marks.
                key->column = 0xFFFF;
                const char* formula = driver->GetSortKeyFormula(k);
                key->formula = formula ? formula : "";
            } else {
                key->column = driver->GetSortKeyColumn(k);
                const COLUMNDESC* c = m_columns.Column(key->column);
                key->textKey = c && c->valueType == DATUM_STRING ? 1 : 0;
            }
            // Only the value 1 means ascending; any other order value is taken as descending.
            key->ascending = driver->GetSortKeyOrder(k) == 1 ? 1 : 0;
            key->caseSensitive = driver->GetSortKeyCaseSensitive(k) ? 1 : 0;
        }
    }
    try {
        m_rowFile->Seek(0, CFile::begin);
        if (m_blobFile) m_blobFile->Seek(0, CFile::begin);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    // The size of preload doesn't matter, only that it is positive: the limit is a time, not a
    // number of rows.
    if (preload > 0) LoadRowsFor(kPreloadMillis);
    // Must come before the move, because MoveToRow and GetRecordOffset refuse while the dataset is
    // not open. The result of the move is ignored, so a source without rows still opens.
    m_open = true;
    MoveToRow(0);
    return true;
}

// ---- Loading rows -------------------------------------------------------------------------

bool CDataSet::PrepareToAppend() {
    // Every batch of rows starts here. Reads between batches may have left the file position
    // elsewhere, and WriteRow takes the current position as the offset of the new record, so the
    // position is first put at the end.
    if (m_rowsComplete || !m_rowFile) return false;
    try {
        m_rowFile->Seek(0, CFile::end);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Passes one driver value to the row cache, for the record WriteRow will write. A length of zero
// is stored as null, through the same call SetValue uses for a null value.
bool CDataSet::StoreRawValue(uint16_t column, const void* data, uint32_t length) {
    if (length == 0) return m_rowCache.SetColumnValue(column, nullptr, 0);
    if (column < m_storeAsDouble.size() && m_storeAsDouble[column]) {
        char text[kMaxNumberText + 1];
        // The driver gives a length, while atof needs a terminated string, so the text is copied
        // and closed with a zero. The five bytes 12.50 become the double 12.5.
        const uint32_t kept = length < kMaxNumberText ? length : kMaxNumberText;
        std::memcpy(text, data, kept);
        text[kept] = '\0';
        const double value = std::atof(text);
        return m_rowCache.SetColumnValue(column, &value, sizeof value);
    }
    COLUMNDESC* c = m_columns.Column(column);
    // For variable-length columns storageLength follows the longest value stored so far: values of
    // 10, 40 and 25 bytes after a start of 0 leave it at 40.
    if (c && c->variableLength && length > c->storageLength) c->storageLength = length;
    return m_rowCache.SetColumnValue(column, data, length);
}

// Writes the values held in the row cache as one record and enters its offset as row n. The
// callers raise m_rowsLoaded only after success, so if the index can't take the entry, the record
// in the file belongs to no row.
bool CDataSet::WriteRow(int32_t n) {
    const DWORD offset = m_rowFile->GetPosition();
    // GetRecordOffset hands offsets out as signed 32-bit numbers with negative values meaning no
    // record, so no record may start above 2147483647.
    if (offset > uint32_t(INT32_MAX)) return false;
    if (!m_rowCache.WriteRowRecord()) return false;
    // The row cache serves both writing and reading, so after a write it can no longer be taken to
    // hold the row that was current.
    ForgetCurrentRow();
    return m_origIndex.SetAtGrow(n, offset);
}

// Asks for the values strictly in column order, since GetNextValue takes no column number. A
// failure in any column gives up the row before anything is written to the file or the index.
bool CDataSet::AppendDriverRow(int32_t n) {
    m_rowCache.ResetSetFlags();
    for (uint16_t column = 0; column < m_columns.GetCount(); ++column) {
        const void* value = nullptr;
        uint32_t length = 0;
        if (!m_driver->GetNextValue(&value, &length)) return false;
        if (!StoreRawValue(column, value, length)) return false;
    }
    return WriteRow(n);
}

void CDataSet::LoadRowsFor(DWORD millis) {
    if (!Loading() || !PrepareToAppend()) return;
    const DWORD start = GetTickCount();
    bool ended = false;
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32 milliseconds.
    while (GetTickCount() - start < millis) {
        // A false from either call ends loading, and the rows stored up to then become the final
        // count.
        if (!m_driver->FetchRow() || !AppendDriverRow(m_rowsLoaded)) {
            ended = true;
            break;
        }
        ++m_rowsLoaded;
    }
    if (ended) {
        m_recordCount = m_rowsLoaded;
        m_countUnknown = false;
    }
    // Called after every batch, ended or not, because a driver that announced its count may have
    // delivered the last row without FetchRow having returned false yet.
    FinishLoad();
}

void CDataSet::LoadRowsThrough(int32_t row) {
    if (!Loading() || !PrepareToAppend()) return;
    bool ended = false;
    // Row numbers start at 0, so row 9 is there only when ten rows are loaded; hence the <= in the
    // test.
    while (m_rowsLoaded <= row) {
        if (!m_driver->FetchRow() || !AppendDriverRow(m_rowsLoaded)) {
            ended = true;
            break;
        }
        ++m_rowsLoaded;
    }
    if (ended) {
        m_recordCount = m_rowsLoaded;
        m_countUnknown = false;
    }
    FinishLoad();
}

void CDataSet::LoadAllRows() {
    LoadAllRowsWithCallback(nullptr, 0);
}

// Returns 0 only when the callback stops it; with nothing to load it returns 1. After a stop the
// rows loaded so far stay and the driver is kept, so a later call goes on from the next row.
int CDataSet::LoadAllRowsWithCallback(ContinueCallback callback, intptr_t data) {
    if (!Loading()) return 1;
    if (!PrepareToAppend()) return 1;
    int result = 1;
    int32_t sinceCall = 0;
    while (m_driver->FetchRow() && AppendDriverRow(m_rowsLoaded)) {
        ++m_rowsLoaded;
        // The counter is raised before the test, so the callback is asked once in every
        // kCallbackRows + 1 rows.
        if (callback && ++sinceCall > kCallbackRows) {
            sinceCall = 0;
            result = callback(data);
            if (!result) return 0; // stopped: the count stays as it was
        }
    }
    m_recordCount = m_rowsLoaded;
    m_countUnknown = false;
    FinishLoad();
    return result;
}

// Closes loading only when the count is known and reached: with 200 rows of an announced 500 it
// does nothing. The timed and row-by-row loops don't look at the announced count, so a driver that
// announced 10 and delivered 12 ends with a count of 12.
void CDataSet::FinishLoad() {
    if (m_countUnknown || m_rowsLoaded < m_recordCount || !m_driver) return;
    m_recordCount = m_rowsLoaded;
    delete m_driver;
    m_driver = nullptr;
    EndWriting();
}

// The one-way step from writing to reading, shared by FinishLoad and EndRows. Afterwards
// PrepareToAppend, SetValue and AddRow refuse. The index is set to exactly the rows written,
// because ReturnToArrivalOrder and GetOrigRecordCount take the total from it.
void CDataSet::EndWriting() {
    m_storeAsDouble.clear();
    m_storeAsDouble.shrink_to_fit();
    m_origIndex.SetCount(m_rowsLoaded);
    m_columns.SetRowsComplete(true);
    m_rowFile->FitBuffer(false, true);
    m_rowCache.FreeTextBuffers();
    m_rowsComplete = true;
}

bool CDataSet::LoadEverything(ContinueCallback callback, intptr_t data) {
    if (!Loading()) return true;
    // A nonzero result is not enough, since the load also returns 1 when the row file couldn't be
    // prepared; the dataset must also have left the loading state.
    return LoadAllRowsWithCallback(callback ? callback : AlwaysContinue, data) != 0 && !Loading();
}

// ---- Counts and rows ----------------------------------------------------------------------

bool CDataSet::IsRecordCountValid() {
    return !m_countUnknown;
}

// Never starts a load; while the total is unknown it gives the rows loaded so far.
int32_t CDataSet::GetRecordCountSafe() {
    return m_countUnknown ? m_rowsLoaded : m_recordCount;
}

// With an unknown total this fetches every remaining row, which can take long. An announced count
// is returned at once, even if its rows are not loaded yet.
int32_t CDataSet::GetRecordCount() {
    if (m_countUnknown && Loading()) LoadAllRows();
    return m_countUnknown ? m_rowsLoaded : m_recordCount;
}

// Under a filter m_recordCount holds only the rows kept. If 40 of 1000 pass, GetRecordCount gives
// 40 and this gives 1000.
int32_t CDataSet::GetOrigRecordCount() {
    return m_unsorted ? GetRecordCount() : m_origIndex.GetCount();
}

uint16_t CDataSet::GetColumnCount() {
    return m_columns.GetCount();
}

int32_t CDataSet::GetRecordOffset(int32_t row) {
    if (row < 0 || !m_open) return -1;
    // Rows are fetched on demand up to the one asked for. With a known total, a row beyond it
    // causes no fetching.
    if (Loading() && row >= m_rowsLoaded && (m_countUnknown || row < m_recordCount))
        LoadRowsThrough(row);
    // Tested after the load, which may have only just found the total: asking for row 50 of a
    // source that ends after 30 rows sets the count to 30 and returns -1 here.
    if (!m_countUnknown && row >= m_recordCount) return -1;
    if (!m_unsorted) return m_curIndex.GetAt(row);
    // Rows not yet added or loaded have no record.
    if (!m_rowsComplete && row >= m_rowsLoaded) return -1;
    return m_origIndex.GetAt(row);
}

bool CDataSet::GetRecordOffsets(int32_t first, int32_t count, uint32_t* out) {
    // The rows are all there and the index in memory: the offsets in one copy.
    const CRowIdx& index = OrderIndex();
    // The end of the range is computed in 64 bits so that a large first plus count can't wrap and
    // pass the test. In arrival order the range must also lie within the loaded rows, unless all
    // are in. Any other case goes to the base class.
    if (!Loading() && first >= 0 && count >= 0 && index.Data() &&
        int64_t(first) + count <= index.GetCount() &&
        (m_unsorted ? int64_t(first) + count <= m_rowsLoaded || m_rowsComplete : true)) {
        if (count > 0) std::memcpy(out, index.Data() + first, size_t(count) * sizeof(uint32_t));
        return true;
    }
    return CAbstractDataSet::GetRecordOffsets(first, count, out);
}

inline void CDataSet::PrefetchAhead(int32_t row) {
    // Under a sort (one in force, or one the rows were written under) the rows' records lie in
    // the row file each somewhere else, and a walk through the rows would wait for each: the
    // record a few rows on is asked into the processor's cache meanwhile, so that it is there
    // when the walk reaches it (far enough for the memory to answer while the rows between are
    // read, near enough that it is still in the cache then). Rows in the order they were
    // written have their records one after another, which the processor fetches by itself.
    if (m_unsorted && !(m_origSort.IsValid() && m_origSort.GetKeyCount() > 0)) return;
    constexpr int32_t kRowsAhead = 8;
    const CRowIdx& index = OrderIndex();
    const uint32_t* offsets = index.Data();
    const int32_t ahead = row + kRowsAhead;
    if (offsets && ahead < index.GetCount()) {
        // When the file can't give a pointer to the record, the hint is simply left out; nothing
        // depends on it.
        if (const BYTE* record = m_rowFile->Contiguous(offsets[ahead], 1)) {
            // A short record may lie across two cache lines: both are asked for.
            __builtin_prefetch(record);
            // With 64-byte lines, a record starting at byte 40 of a line is covered into the next
            // one by this request, at 72. One starting at byte 10 stays in the same line, and the
            // request then brings nothing new. A prefetch past the end of memory does not fault.
            __builtin_prefetch(record + 32);
        }
    }
}

bool CDataSet::MoveToRow(int32_t row) {
    m_pendingRow = -1; // this move replaces one not yet made
    if (!m_open) return false;
    // The row is already in the cache, so the read is saved and the values converted for it are
    // kept.
    if (row >= 0 && row == m_currentRow) return true;
    const int32_t offset = GetRecordOffset(row);
    // A row that doesn't exist leaves the current row as it was, unless the lookup loaded rows, in
    // which case WriteRow has already forgotten it.
    if (offset < 0) return false;
    // Asked only after the offset lookup, because that call may load the last rows and end the
    // writing.
    const bool sealed = RowFileSealed();
    const bool read = m_rowCache.ReadRowAt(static_cast<DWORD>(offset), sealed);
    // The converted values belong to the row before, so they are dropped even if the read failed.
    // With m_currentRow at -1 after a failure, the next access reads again and doesn't take the
    // cache's contents for a row.
    m_datumCache.ResetConverted();
    m_currentRow = read ? row : -1;
    if (read && sealed) PrefetchAhead(row);
    return read;
}

void CDataSet::MoveToRowWhenRead(int32_t row) {
    // Only a row whose record is known to lie in a sealed row file waits: its read cannot be
    // told from a read made now.
    const CRowIdx& index = OrderIndex();
    if (!RowFileSealed() || row < 0 || row >= index.GetCount() || !index.Data()) {
        MoveToRow(row);
        return;
    }
    // Only the last of several moves is read: after 7, 8 and 9 a value request reads just row 9.
    // Going back to the current row sets -1, which cancels a waiting move and needs no read at
    // all.
    m_pendingRow = row == m_currentRow ? -1 : row;
}

// Carries out a waiting move. The value getters call it before they look at m_currentRow, which
// until then still names the old row. MoveToRow clears the wait first, so a failed move is not
// tried again.
void CDataSet::SettleRow() {
    if (m_pendingRow >= 0) MoveToRow(m_pendingRow);
}

// Must be called whenever the row cache is overwritten or row numbers come to mean other records.
// Otherwise MoveToRow would see the same number and return early with the old record.
void CDataSet::ForgetCurrentRow() {
    m_currentRow = -1;
    m_pendingRow = -1;
}

bool CDataSet::PeekRow(int32_t row, const uint16_t* columns, int count, StoredValue* out) {
    // Only a sealed row file's records stay where they lie while they are read.
    if (!RowFileSealed() || row < 0 || count < 0) return false;
    // Reads straight from the record without changing the current row, a waiting move or the
    // converted values.
    const CRowIdx& index = OrderIndex();
    const uint32_t* offsets = index.Data();
    if (!offsets || row >= index.GetCount()) return false;
    constexpr int kMostColumns = 16;
    const BYTE* data[kMostColumns];
    uint32_t lengths[kMostColumns];
    // More than 16 columns are refused, since the local arrays hold no more; the caller must then
    // move to the row and read it the usual way.
    if (count > kMostColumns || !m_rowCache.PeekRecord(offsets[row], columns, count, data, lengths))
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = {data[i], lengths[i], m_rowCache.Mode(columns[i]) == STORAGE_TEXT};
    PrefetchAhead(row);
    return true;
}

bool CDataSet::ConvertStored(uint16_t column, const StoredValue& stored, CDatum& out) {
    // The column is checked against both the column list and the row cache, because the
    // description comes from one and the storage mode from the other.
    const COLUMNDESC* c = m_columns.Column(column);
    if (!c || column >= m_rowCache.GetColumnCount()) return false;
    return CDatumRowCache::ConvertStored(c, m_rowCache.Mode(column), stored.data, stored.length,
                                         out);
}

// With no current row, as after OpenSaved or a failed read, the value is taken from row 0.
CDatum* CDataSet::GetValue(uint16_t column) {
    SettleRow();
    if (m_currentRow == -1) return GetRowValue(0, column);
    return m_datumCache.GetDatum(column);
}

// Asking for another row makes it the current one. A row that can't be reached gives the datum
// cache's empty value.
CDatum* CDataSet::GetRowValue(int32_t row, uint16_t column) {
    SettleRow();
    if (row >= 0 && row == m_currentRow) return m_datumCache.GetDatum(column);
    if (!MoveToRow(row)) return m_datumCache.EmptyValue();
    return m_datumCache.GetDatum(column);
}

// Unlike GetValue, this does not fall back to row 0: without a current row it returns false.
bool CDataSet::GetCurrentTextBytes(uint16_t column, const char** data, uint32_t* length) {
    SettleRow();
    return m_open && m_currentRow >= 0 && m_rowCache.GetTextBytes(column, data, length);
}

bool CDataSet::GetRowValueAsVariant(int32_t row, uint16_t column, VARIANT* value) {
    if (!value) return false;
    SettleRow();
    // The test for a negative row is needed because -1 also equals m_currentRow when no row is
    // current; MoveToRow then refuses it.
    if ((row != m_currentRow || row < 0) && !MoveToRow(row)) return false;
    return RawValueToVariant(m_rowCache, m_columns, column, value);
}

DATUM_TYPE CDataSet::GetColumnDatumType(uint16_t column) {
    const COLUMNDESC* c = m_columns.Column(column);
    return c ? static_cast<DATUM_TYPE>(c->valueType) : DATUM_NULL;
}

const char* CDataSet::GetColumnName(uint16_t column) {
    const COLUMNDESC* c = m_columns.Column(column);
    return c ? static_cast<const char*>(c->name) : "";
}

uint16_t CDataSet::GetColumnDisplayWidth(uint16_t column) {
    return m_columns.GetDisplayWidth(column);
}

int CDataSet::FindColumnByName(const char* name, bool caseSensitive) {
    return m_columns.FindColumnIndex(name, caseSensitive);
}

// This and the key getters below describe m_sortInfo, the order applied by ApplySortFilter or read
// from a saved file, not the arrival order in m_origSort.
bool CDataSet::IsSortKeyFormula(uint16_t key) {
    return m_sortInfo.IsKeyFormula(key);
}
uint16_t CDataSet::GetSortKeyCount() {
    return m_sortInfo.GetKeyCount();
}
uint16_t CDataSet::GetSortKeyColumn(uint16_t key) {
    return m_sortInfo.KeyColumn(key);
}
const char* CDataSet::GetSortKeyFormula(uint16_t key) {
    return m_sortInfo.KeyFormula(key);
}
int CDataSet::GetSortKeyOrder(uint16_t key) {
    return m_sortInfo.KeyOrder(key);
}
int CDataSet::GetSortKeyCaseSensitive(uint16_t key) {
    return m_sortInfo.KeyCaseSensitive(key);
}

bool CDataSet::HasOrigSort() {
    return m_origSort.IsValid() && m_origSort.GetKeyCount() > 0;
}

// The files stay the property of m_storage and must not be closed or deleted by the caller. Either
// argument may be null.
void CDataSet::GetRowFiles(CBufferedFile** rowFile, CBufferedFile** blobFile) {
    if (rowFile) *rowFile = m_rowFile;
    if (blobFile) *blobFile = m_blobFile;
}

// ---- Building a new dataset ---------------------------------------------------------------

bool CDataSet::InitNew(const CColumnInfo* columns, const CSortFilterInfo* arrivalOrder,
                       int32_t rowCount) {
    if (m_open || !columns) return false;
    m_unsorted = true;
    // The row count given here is only an expectation; EndRows replaces it with the number of rows
    // really added.
    m_recordCount = rowCount < -1 ? -1 : rowCount;
    m_countUnknown = m_recordCount == -1;
    if (!m_columns.CopyColumns(*columns)) return false;
    // The copied columns may come from a dataset whose rows are complete, so the mark is cleared
    // until EndWriting sets it again.
    m_columns.SetRowsComplete(false);
    // Applied here too, so a DECIMAL column of precision 10 becomes SQL_DOUBLE and SetValue writes
    // it as 8 binary bytes. It must run before the caches are attached to the columns.
    MarkDoubleColumns();
    if (arrivalOrder && !m_origSort.CopyKeysFrom(*arrivalOrder)) return false;
    if (!m_origIndex.SetSize(0, true)) return false;
    if (!m_storage.CreateWorkFiles(m_columns.HasBlobColumns(), kNewHead) || !AttachCaches())
        return false;
    ForgetCurrentRow();
    m_open = true;
    // State 0 is what SetValue, AddRow and EndRows require; in a dataset with a driver or from a
    // file they do nothing.
    m_state = 0;
    m_rowsLoaded = 0;
    m_rowsComplete = false;
    return true;
}

bool CDataSet::SetValue(uint16_t column, const CDatum* value) {
    // Values can be set only while a new dataset is being built, up to EndRows. They collect in
    // the row cache until AddRow writes them as one record.
    if (!m_open || m_rowsComplete || m_state != 0 || !value) return false;
    const COLUMNDESC* c = m_columns.Column(column);
    if (!c) return false;
    const int type = value->GetType();
    if (type == DATUM_EMPTY || type == DATUM_NULL)
        return m_rowCache.SetColumnValue(column, nullptr, 0);
    // Sixteen bytes fit the largest fixed form, the timestamp: six 16-bit parts and a 32-bit
    // fraction.
    BYTE fixed[16];
    const void* data = fixed;
    uint32_t length = 0;
    const bool numeric = type == DATUM_SHORT || type == DATUM_LONG || type == DATUM_DOUBLE;
    const bool dated = type == DATUM_DATE || type == DATUM_DATETIME;
    // The value is written in the stored form of the column's source type; a value that has no
    // such form is refused.
    switch (StorageModeOf(c->sourceType)) {
    case STORAGE_TEXT:
    case STORAGE_BLOB:
        if (type == DATUM_STRING) {
            data = DatumText(*value);
            length = static_cast<uint32_t>(value->TextLength());
        } else if (type == DATUM_BLOB) {
            const CDatumBlobRecord* blob = DatumBlob(*value);
            data = blob ? blob->data : nullptr;
            length = blob ? blob->size : 0;
        } else {
            return false;
        }
        // The recorded length grows to the longest value set. For text it stops at
        // kMaxStoredValueLength, for blobs it has no such limit.
        if (c->variableLength && length > c->storageLength) {
            COLUMNDESC* writable = m_columns.Column(column);
            writable->storageLength =
                length > kMaxStoredValueLength && StorageModeOf(c->sourceType) != STORAGE_BLOB
                    ? kMaxStoredValueLength
                    : length;
        }
        return m_rowCache.SetColumnValue(column, data, length);
    default:
        break;
    }
    switch (c->sourceType) {
    case SQL_BIT:
        // Only a boolean is accepted; a number such as 1 is refused and not converted.
        if (type != DATUM_BOOLEAN) return false;
        fixed[0] = DatumAsBool(*value) ? 1 : 0;
        length = 1;
        break;
    case SQL_TINYINT:
        if (!numeric) return false;
        fixed[0] = static_cast<BYTE>(DatumAsShort(*value));
        length = 1;
        break;
    case SQL_SMALLINT:
        if (!numeric) return false;
        Put16(fixed, static_cast<uint16_t>(DatumAsShort(*value)));
        length = 2;
        break;
    case SQL_INTEGER:
        if (!numeric) return false;
        Put32(fixed, static_cast<uint32_t>(DatumAsLong(*value)));
        length = 4;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        if (!numeric) return false;
        const double d = DatumAsDouble(*value);
        std::memcpy(fixed, &d, 8);
        length = 8;
        break;
    }
    case SQL_REAL: {
        if (!numeric) return false;
        const float f = static_cast<float>(DatumAsDouble(*value));
        std::memcpy(fixed, &f, 4);
        length = 4;
        break;
    }
    case SQL_DATE: {
        if (!dated) return false;
        const DATUM_DATE_STRUCT d = DatumAsDateStruct(*value);
        Put16(fixed, static_cast<uint16_t>(d.year));
        Put16(fixed + 2, d.month);
        Put16(fixed + 4, d.day);
        length = 6;
        break;
    }
    case SQL_TIME: {
        // A time can be taken from a time or a datetime, but not from a plain date, so the dated
        // test used for the other two types doesn't fit.
        if (type != DATUM_TIME && type != DATUM_DATETIME) return false;
        const DATUM_TIME_STRUCT t = DatumAsTimeStruct(*value);
        Put16(fixed, t.hour);
        Put16(fixed + 2, t.minute);
        Put16(fixed + 4, t.second);
        length = 6;
        break;
    }
    case SQL_TIMESTAMP: {
        if (!dated) return false;
        const DATUM_TIMESTAMP_STRUCT s = DatumAsTimestampStruct(*value);
        // The parts lie at offsets 0 to 10 with the fraction at 12, and RawValueToVariant reads
        // them from the same places. A negative year keeps its bits in the unsigned cast and is
        // read back as signed.
        Put16(fixed, static_cast<uint16_t>(s.year));
        Put16(fixed + 2, s.month);
        Put16(fixed + 4, s.day);
        Put16(fixed + 6, s.hour);
        Put16(fixed + 8, s.minute);
        Put16(fixed + 10, s.second);
        Put32(fixed + 12, s.fraction);
        length = 16;
        break;
    }
    default:
        return false;
    }
    return m_rowCache.SetColumnValue(column, data, length);
}

bool CDataSet::AddRow() {
    if (!m_open || m_rowsComplete || m_state != 0 || !PrepareToAppend()) return false;
    // If the record can't be written, the flags of the values set for it are cleared, so that they
    // don't slip into the next row.
    if (!WriteRow(m_rowsLoaded)) {
        m_rowCache.ResetSetFlags();
        return false;
    }
    ++m_rowsLoaded;
    return true;
}

// Ends the building and fixes the count: with 100 rows expected and 80 added it becomes 80. A
// second call does nothing.
void CDataSet::EndRows() {
    if (!m_open || m_state != 0 || m_rowsComplete) return;
    m_recordCount = m_rowsLoaded;
    m_countUnknown = false;
    EndWriting();
}

// ---- Sorting and filtering ----------------------------------------------------------------

void CDataSet::ReturnToArrivalOrder() {
    // Set before the move below, so that row 0 is looked up in m_origIndex and not in the freed
    // index. The count is taken afresh because a filter may have reduced it. m_sortInfo is left
    // alone; the caller must bring it into line.
    m_unsorted = true;
    m_curIndex.FreeIndex();
    m_recordCount = m_origIndex.GetCount();
    ForgetCurrentRow();
    if (m_recordCount > 0) MoveToRow(0);
}

bool CDataSet::ApplySortFilter(CSortFilterInfo* request, CString& errorText,
                               ContinueCallback callback, intptr_t callbackData) {
    // Works in three stages: compare the request with what m_sortInfo says is in force, filter if
    // needed, then sort if needed. m_sortPending is a member, so a sort that a stopped load put
    // off is still due at the next call. Where a stage fails with a message, it is in errorText.
    errorText.Empty();
    if (!request || !m_open) return false;
    if (!callback) callback = AlwaysContinue;
    // A filter changed when its text changed in any way (letter case included), when the
    // FilterOut flag or the case flag changed, or when one appears or disappears.
    bool filterChanged;
    if (request->m_filter.IsEmpty()) {
        // An empty request changes something only if a filter is in force now; in arrival order
        // none can be.
        filterChanged = !m_unsorted && !m_sortInfo.m_filter.IsEmpty();
    } else {
        filterChanged =
            m_unsorted || m_sortInfo.m_filter.IsEmpty() ||
            request->m_filter.Compare(m_sortInfo.m_filter) != 0 ||
            (request->m_filterOut != 0) != (m_sortInfo.m_filterOut != 0) ||
            (request->m_filterCaseSensitive != 0) != (m_sortInfo.m_filterCaseSensitive != 0);
    }
    m_filterChanged = filterChanged;
    if (filterChanged) {
        m_sortInfo.CopyFilterFrom(*request);
        // Filtering builds the index anew from the arrival order, which loses any earlier sort, so
        // requested keys must be sorted again even if they are the same as before.
        if (request->GetKeyCount() > 0) m_sortPending = true;
    } else if (!m_sortPending) {
        // A request with no keys and no change of filter leaves the present order, sorted or not,
        // as it is.
        if (request->GetKeyCount() == 0) return true;
        const bool arrivalSatisfies =
            HasOrigSort() && (request->m_caseSwitch ? m_origSort.SameColumnOrder(*request)
                                                    : m_origSort.SameSortAs(*request));
        if (m_unsorted) {
            if (arrivalSatisfies) return true;
            m_sortPending = true;
        } else if (m_sortInfo.SameSortAs(*request)) {
            return true;
        } else if (arrivalSatisfies) {
            // The wanted order is the one the rows arrived in, so going back to m_origIndex
            // replaces a sort. That also undoes the filter, hence the second pass below when the
            // request has one.
            ReturnToArrivalOrder();
            m_sortInfo.CopyKeysFrom(m_origSort);
            if (request->m_filter.IsEmpty()) return true;
            m_filterChanged = true; // the filter is applied again over the arrival order
        } else {
            m_sortPending = true;
        }
    }

    if (m_filterChanged) {
        // Rows not yet fetched could pass the filter too, so all must be in first. If the callback
        // stops the load, the call ends here with false.
        if (!LoadEverything(callback, callbackData)) return false;
        if (m_origIndex.GetCount() == 0) {
            m_filterChanged = false;
            m_sortPending = false;
            return true;
        }
        // The filter runs over the rows in arrival order, so an earlier sort or filter is taken
        // out of force before it starts.
        if (!m_unsorted) ReturnToArrivalOrder();
        if (!::ApplyFilter(this, m_origIndex, m_curIndex, HasOrigSort() ? &m_origSort : nullptr,
                           m_sortInfo, errorText, callback, callbackData)) {
            // Nothing is in force now but the arrival order.
            m_sortInfo.m_filter.Empty();
            m_sortInfo.m_filterOut = 0;
            // The stored keys are made to agree with the arrival order, since the index of the
            // earlier sort is already gone.
            if (HasOrigSort())
                m_sortInfo.CopyKeysFrom(m_origSort);
            else
                m_sortInfo.SetKeyCount(0);
            m_filterChanged = false;
            return false;
        }
        m_unsorted = false;
        m_recordCount = m_curIndex.GetCount();
        ForgetCurrentRow();
        // When no row passed there is no row 0 to go to, and the dataset stays without a current
        // row.
        if (m_recordCount > 0) MoveToRow(0);
        m_filterChanged = false;
    }

    if (m_sortPending) {
        if (!LoadEverything(callback, callbackData)) return false;
        if (m_unsorted) {
            // The sort reorders m_curIndex, so it needs a copy: m_origIndex must keep the arrival
            // order for later filters and for going back. After a filter, m_curIndex already holds
            // the rows kept, and those are sorted.
            if (!m_curIndex.CopyIndex(m_origIndex)) {
                errorText = LoadEngineString(IDS_SORT_FILE_ERROR);
                return false;
            }
            m_unsorted = false;
            m_recordCount = m_curIndex.GetCount();
        }
        ForgetCurrentRow();
        if (!SortRows(this, m_curIndex, *request, errorText, callback, callbackData)) {
            // The index may no longer be in the order the old keys describe, so they are dropped
            // rather than reported as in force.
            m_sortInfo.FreeKeys();
            ForgetCurrentRow();
            return false;
        }
        m_sortInfo.CopyKeysFrom(*request);
        m_sortPending = false;
        // Row numbers now stand for other records, and the sort may have moved through the rows
        // itself. Without this the move to row 0 could return early with the old record.
        ForgetCurrentRow();
        if (m_recordCount > 0) MoveToRow(0);
    }
    return true;
}

// ---- Saving -------------------------------------------------------------------------------

DATASET_PARTS CDataSet::Parts(bool forSaving) {
    // A dataset in its arrival order has no current order to save.
    const bool sorted = !m_unsorted && HasSortOrFilter(&m_sortInfo);
    return DATASET_PARTS{&m_columns, &m_origIndex, &m_origSort,
                         forSaving && !sorted ? nullptr : &m_curIndex, &m_sortInfo};
}

bool CDataSet::SaveDataSet(const char* fileName) {
    if (!m_open) return false;
    // A null or empty name, or the name the storage already has, means the same file. Compare
    // takes letter case into account, so the same path in other capitals counts as a new name and
    // leads to a full save.
    const bool rename = fileName && *fileName && m_storage.FileName().Compare(fileName) != 0;
    if (m_state == 2 && !rename) {
        // The file this dataset came from: only the sort streams change.
        const DATASET_PARTS parts = Parts(true);
        return m_storage.SaveSortStreams(parts.currentSort, parts.currentIndex);
    }
    if (!fileName || !*fileName) return false;
    // Rows not yet loaded from the source are not part of the file.
    return m_storage.SaveFile(fileName, Parts(true));
}

bool CDataSet::OpenSaved(const char* fileName) {
    m_errorText.Empty();
    if (m_open || !fileName) return false;
    m_state = 2;
    // The caches can be attached only after LoadFile, which provides the work files and the
    // columns.
    if (!m_storage.LoadFile(fileName, Parts(false)) || !AttachCaches()) {
        // Whatever was read before the failure is emptied again. As m_open is still false, the
        // object can be given another file.
        m_storage.CloseWorkFiles();
        m_columns.Free();
        m_origIndex.FreeIndex();
        m_curIndex.FreeIndex();
        m_origSort.FreeKeys();
        m_sortInfo.FreeKeys();
        m_errorText = LoadEngineString(IDS_DATASET_FILE_ERROR);
        return false;
    }
    m_fileName = fileName;
    m_rowsLoaded = m_origIndex.GetCount();
    // The saved sort info decides which index is in force, and with it the count: a file with 1000
    // rows and a filter keeping 40 opens with 40.
    if (HasSortOrFilter(&m_sortInfo)) {
        m_unsorted = false;
        m_recordCount = m_curIndex.GetCount();
    } else {
        m_unsorted = true;
        m_recordCount = m_origIndex.GetCount();
    }
    m_countUnknown = false;
    m_rowsComplete = true;
    ForgetCurrentRow();
    m_open = true;
    // No row is read yet; the first GetValue goes to row 0 by itself.
    return true;
}

// ---- Values as VARIANTs -------------------------------------------------------------------

bool RawValueToVariant(CBinaryFileRowCache& rowCache, const CColumnInfo& columns, uint16_t column,
                       VARIANT* value) {
    // Clearing releases what the VARIANT held, so the caller must pass an initialised one. It then
    // starts as NULL, and each path below that returns true without setting a type reports NULL.
    VariantClear(value);
    value->vt = VT_NULL;
    const COLUMNDESC* c = columns.Column(column);
    // An unknown column is a failure, while a null value in a known column is a success with NULL.
    if (!c || rowCache.IsNull(column)) return c != nullptr;
    // Blobs are not carried into a VARIANT and come out as NULL.
    if (rowCache.Mode(column) == STORAGE_BLOB) return true;
    if (rowCache.Mode(column) == STORAGE_TEXT) {
        int length = 0;
        BSTR text = rowCache.GetTextAsBstr(column, &length);
        if (!text) return false;
        value->vt = VT_BSTR;
        // The VARIANT now owns the string; clearing it frees the text.
        value->bstrVal = text;
        return true;
    }
    const BYTE* fixed = rowCache.GetFixedValue(column);
    if (!fixed) return true;
    switch (c->sourceType) {
    case SQL_BIT:
        value->vt = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so the stored byte can't be copied over as it is.
        value->boolVal = fixed[0] ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case SQL_TINYINT:
        value->vt = VT_I2;
        // The byte is read as signed: 0xFF gives -1, not 255.
        value->iVal = static_cast<signed char>(fixed[0]);
        return true;
    case SQL_SMALLINT:
        value->vt = VT_I2;
        value->iVal = static_cast<int16_t>(Get16(fixed));
        return true;
    case SQL_INTEGER:
        value->vt = VT_I4;
        value->lVal = static_cast<int32_t>(Get32(fixed));
        return true;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        value->vt = VT_R8;
        std::memcpy(&value->dblVal, fixed, 8);
        return true;
    case SQL_REAL: {
        float f;
        std::memcpy(&f, fixed, 4);
        value->vt = VT_R8;
        // Widened to a double, the float keeps its own rounding: a stored 0.1 comes out as about
        // 0.100000001.
        value->dblVal = f;
        return true;
    }
    // Dates and times go through the same validation as the values formulas see, so a stored
    // part out of range (a month 13, a 25th hour) is NULL here too rather than rolled over into
    // a neighbouring date.
    case SQL_DATE: {
        const CDatumDateTime date = CDatumDateTime::Make(static_cast<int16_t>(Get16(fixed)),
                                                         Get16(fixed + 2), Get16(fixed + 4));
        if (!date.HasDate()) return true;
        value->vt = VT_DATE;
        value->date = date.OleDateOfDate();
        return true;
    }
    case SQL_TIME: {
        const CDatumTime time = CDatumTime::Make(Get16(fixed), Get16(fixed + 2), Get16(fixed + 4));
        if (!time.IsValid()) return true;
        value->vt = VT_DATE;
        value->date = time.AsOleDate();
        return true;
    }
    case SQL_TIMESTAMP: {
        // The fraction of a second is not carried.
        const CDatumDateTime stamp = CDatumDateTime::Make(
            static_cast<int16_t>(Get16(fixed)), Get16(fixed + 2), Get16(fixed + 4),
            Get16(fixed + 6), Get16(fixed + 8), Get16(fixed + 10));
        if (!stamp.HasDate() || !stamp.time.IsValid()) return true;
        value->vt = VT_DATE;
        value->date = stamp.OleDate();
        return true;
    }
    // Other fixed source types have no VARIANT form here and stay NULL, which counts as success.
    default:
        return true;
    }
}
