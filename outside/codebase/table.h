// An open table of the engine: its fields, its records and one record buffer that holds either
// the current record (after Top, Skip or Go) or the pending row being built for Append.
//
// Fields are numbered from 1. Assignments go to the record buffer; Append writes it as a new
// record with the memo texts assigned since BlankPending. Reads come from the current record.
// Appended records are buffered and written by Flush (or Close); moving to a record flushes
// first. Operations return 0, kEndOfFile, or a negative error code after raising it through the
// engine; they do nothing but fail when the engine's error code is already negative.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/codebase/codebase.h"
#include "outside/codebase/file.h"
#include "outside/codebase/memo_store.h"

namespace codebase {

struct Field {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0; // in the record, after the deletion flag
};

// The header of a data file, as read or to be written.
struct TableLayout {
    uint8_t version = 0x03;
    uint32_t records = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t flags = 0;      // byte 28: production index (and more in newer formats)
    uint8_t languageId = 0; // byte 29
    std::vector<Field> fields;
};

class Table {
  public:
    // Reads the header of an open data file; 0 or a negative error code (nothing raised).
    static int ReadLayout(const File& file, TableLayout* layout);
    // The header bytes of a layout, for the engine's format, dated today.
    static std::string LayoutBytes(const TableLayout& layout, Format format);

    Table(Engine& engine, std::string path, File data, TableLayout layout,
          std::unique_ptr<MemoStore> memo);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& path() const { return path_; }
    const TableLayout& layout() const { return layout_; }
    int FieldCount() const { return static_cast<int>(layout_.fields.size()); }
    // nullptr for a number outside 1..FieldCount().
    const Field* FieldAt(int number) const;
    // 1-based number of the field of this name (any case), 0 when there is none.
    int FieldNumber(std::string_view name) const;
    uint32_t RecordCount() const { return layout_.records; }
    // The current record's number, 0 before the first move and while a row is pending.
    uint32_t RecordNumber() const { return recordNumber_; }
    bool Deleted() const { return !record_.empty() && record_[0] == '*'; }

    int Top();
    int Skip();
    int Go(uint32_t number);

    void BlankPending();
    // An integer right-aligned in its field (with the field's decimals as zeros); a value too
    // wide for the field is refused with kValueWidth and the field keeps what it held.
    int AssignLong(int field, int32_t value);
    int AssignText(int field, std::string_view text);
    int AssignChar(int field, char c);
    int AssignMemo(int field, std::string_view text);
    int Append();

    int32_t Long(int field) const;
    // The field's bytes in the record buffer; empty for a bad field number.
    std::string_view Text(int field) const;
    // The memo text of a memo field of the current record (empty when it has none); nullptr on
    // an error, which is raised.
    const std::string* Memo(int field);
    // The memo text's length; -1 on an error.
    long MemoLength(int field);

    int Flush();
    // Takes the memo file out of the table (to be closed later or never).
    std::unique_ptr<MemoStore> ReleaseMemo() { return std::move(memo_); }
    // Sets bits of the header's byte 28 (written with the next Flush).
    void SetHeaderFlags(uint8_t flags);

  private:
    int Load(uint32_t number);
    int FailWith(int code, const char* detail2 = nullptr);
    uint32_t MemoBlock(const Field& f) const;

    Engine& engine_;
    std::string path_;
    File data_;
    TableLayout layout_;
    std::unique_ptr<MemoStore> memo_;
    std::string record_; // the record buffer
    uint32_t recordNumber_ = 0;
    bool pending_ = false;
    std::vector<std::unique_ptr<std::string>> pendingMemos_; // by field index
    // Records appended but not yet written, starting after record `flushedCount_`.
    std::string appendBuffer_;
    uint32_t flushedCount_ = 0;
    bool headerDirty_ = false;
    // Records read ahead for sequential reading: `readCount_` records from `readFirst_`.
    std::string readBuffer_;
    uint32_t readFirst_ = 0;
    uint32_t readCount_ = 0;
    // The last memo read, so that the length and the text of one memo cost one read.
    std::string memoText_;
    uint32_t memoRecord_ = 0;
    int memoField_ = 0;
};

} // namespace codebase
