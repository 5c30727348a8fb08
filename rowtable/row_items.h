// Row items of a table file (code 0xAE04, u16 payload length, one entry per column) written and
// split in batches.
//
// RowItemWriter appends the items of many rows at once. Integer, text and date columns describe
// their stores as sources (RtmFileSource) for rows past the row cache: each column adds the sizes
// of its entries to the rows' payloads, the item heads are laid out, then each column writes its
// entries into all the items; a run of consecutive rows whose cells all hold values without the
// NULL bit skips the checks per cell, and when every column's cells of a batch form such a run,
// each item is written whole, row after row. Other columns and cached rows go through the entries
// the columns hand out, laid out row by row. Either way the cost is a few calls per column and
// batch rather than per cell. Items gather in a buffer that goes to the file in writes of about
// 256 KiB; the caller owns the file position while the writer lives. When the writer knows where
// its first byte lands in the file, each of those writes ends on a 256 KiB boundary of the file
// (the bytes past it start the next write): the system then keeps the file's pages in large
// blocks, which costs less to fill, to read back and to drop. The buffer outlives the writer: the
// thread's next writer takes it over (about 320 KiB stay allocated per thread that wrote a table).
//
// SplitRowItems checks the row items that lie in the reader's buffer against the table's columns
// and points an entry at each cell's value, warning as the reader must about the first fault it
// meets in file order; SplitRowItem does the same for one item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/files.h"
#include "rowtable/column.h"

namespace rtm {

class RtmTable;

constexpr uint16_t kItemRow = 0xAE04;
constexpr size_t kMaxItemPayload = 0xFFFF;
// Cells per batch: the rows of a batch are as many as fit this many cells (at least one).
constexpr size_t kBatchCells = 1024;

class RowItemWriter {
  public:
    // `position` is the file offset where the first item goes, or -1 when unknown.
    // Takes the buffer the thread's last writer left, if any.
    explicit RowItemWriter(HFILE file, int64_t position = -1);
    // Leaves its buffer to the thread's next writer.
    ~RowItemWriter();
    RowItemWriter(const RowItemWriter&) = delete;
    RowItemWriter& operator=(const RowItemWriter&) = delete;

    // Appends the items of the rows (row numbers of the table) in order. Stops at a row whose
    // entries exceed an item (false, the rows before it kept), at a table with an empty column
    // slot (false with a warning) and at a failed write (false). `written` counts the rows whose
    // items were taken. Like CellFlags, it brings the flag byte of every cell it writes into
    // being, and those of a refused row's cells up to the one that makes the row too long.
    bool Add(RtmTable& table, const uint32_t* rows, size_t n, size_t& written);
    // Writes the items gathered so far; false when the write fails.
    bool Flush();

  private:
    // Writes the gathered items up to the last write boundary they reach (all of them when the
    // position is unknown) and keeps the rest; false when the write fails.
    bool FlushWhole();
    // Room for `bytes` more bytes after the gathered ones.
    bool Reserve(size_t bytes);
    // How many rows from the first have payloads that fit an item.
    size_t RowsThatFit(size_t n) const;
    // The end of the batch from `from` (rows before `fit`): the rows whose items together reach
    // about a write's worth of bytes, which go into `bytes`.
    size_t BatchEnd(size_t from, size_t fit, size_t& bytes) const;
    // Counts a laid-out batch as gathered and written, brings its rows' flag bytes into being
    // (retaking the sources, whose flag bytes may have moved, when asked) and writes the
    // gathered items once they reach a write's worth; false when that write fails.
    bool EndBatch(const uint32_t* rows, size_t from, size_t to, size_t bytes, bool retakeSources,
                  size_t& written);
    // Takes every column's source; false when a column has none or a row lies in a column's
    // part of the row cache, whose cells only the columns' entries read.
    bool TakeSources(int count, const uint32_t* rows, size_t n);
    // Add through the sources: each column adds its entries' sizes to the rows' payloads, the
    // item heads are laid out, then each column writes its entries into all the items.
    bool AddDirect(const uint32_t* rows, size_t n, int count, size_t& written);

    HFILE file_;
    int64_t position_;                  // file offset of the buffer's first byte, or -1
    std::unique_ptr<uint8_t[]> buffer_; // the gathered items, not yet written
    size_t size_ = 0, capacity_ = 0;
    std::vector<RtmFileEntry> entries_; // the rows' entries, column after column
    std::vector<size_t> payloads_;      // payload length of each row
    std::vector<RtmColumn*> columns_;
    std::vector<RtmFileSource> sources_;
    std::vector<bool> clean_;       // the column's rows of the batch form a clean run
    std::vector<uint8_t*> cursors_; // where each row's next entry goes
};

// What a column's entries must hold to be stored: a value of at least need[c] bytes, or none;
// kNoValueFits for an empty column slot, which takes no value.
constexpr uint32_t kNoValueFits = 0x10000;
std::vector<uint32_t> EntryNeeds(const RtmTable& table);

// Splits a row item's payload into one entry per column: entries[c * stride] for column c. False,
// with the warning box of the first fault in column order, for an entry that runs past the item,
// a value in an empty column slot or a value shorter than its column's type needs.
bool SplitRowItem(const uint8_t* payload, size_t size, const uint32_t* needs, int count,
                  RtmFileEntry* entries, size_t stride);

// Splits the row items at the start of `bytes`, as many as lie wholly within them, at most
// `limit`: entries[k + c * stride] for row k and column c. Warns as SplitRowItem does, and
// "Invalid RTM item code" for an item of another code, in file order; `ok` is false then.
struct SplitRows {
    size_t rows = 0, bytes = 0;
    bool ok = true;
};
SplitRows SplitRowItems(const uint8_t* bytes, size_t size, size_t limit, const uint32_t* needs,
                        int count, RtmFileEntry* entries, size_t stride);

} // namespace rtm
