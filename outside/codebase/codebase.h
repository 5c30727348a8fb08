// The xBase table engine: FoxPro, dBase IV and Clipper tables with their memo files and index
// files, one engine object per format.
//
// An Engine holds the tables it opened or created, named by small integer ids (0 is none), its
// settings record and the hooks through which it reports errors and creates files. Tables are
// data files (.dbf) with an optional memo file: FoxPro ".fpt", dBase IV ".dbt" (length-prefixed
// blocks), Clipper ".dbt" (dBase III blocks ended by 0x1A). Index files are FoxPro compound
// indexes (.cdx), dBase IV multiple indexes (.mdx) and Clipper single-tag indexes (.ntx); the
// engine lists their tags and builds them from a table.
//
// Errors: an operation that fails sets settings.errorCode to a negative code (the Error values
// below), calls hooks.report with the code and two detail texts (unless it is a creation failure
// and settings.createError is off) and returns the code or a null id. An operation that finds the
// error code already negative does nothing but call hooks.stop and fail: the caller must clear the
// code once it has dealt with an error. End() closes every table; an id is then stale and names
// nothing.
//
// Costs: opening reads the header; reading a record is one read (sequential reads come from a
// buffer); appending writes the record and its memos through a buffer that Close flushes; listing
// tags reads the index header pages; building an index reads the table once and sorts the keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace codebase {

enum class Format { kFoxPro, kDBase4, kClipper };

// Error codes of the settings record; all negative.
namespace Error {
constexpr int kClose = -10;
constexpr int kCreate = -20;
constexpr int kLength = -30;
constexpr int kOpen = -60;
constexpr int kPermission = -70;
constexpr int kRead = -80;
constexpr int kSeek = -120;
constexpr int kWrite = -140;
constexpr int kData = -200;
constexpr int kFieldName = -210;
constexpr int kFieldType = -220;
constexpr int kRecordLength = -230;
constexpr int kValueWidth = -240; // a value that does not fit its field
constexpr int kIndex = -310;
constexpr int kTagName = -330;
constexpr int kExpression = -400;
constexpr int kMemo = -500;
constexpr int kParameter = -930;
constexpr int kMemory = -920;
} // namespace Error

// Results of moving through a table.
constexpr int kSuccess = 0;
constexpr int kEndOfFile = 3;

// The engine's text for an error code ("Creating File"); a general text for unknown codes.
const char* ErrorText(int code);

struct Settings {
    int errorCode = 0;
    bool safety = true;      // creating a file that exists needs the create hook's consent
    bool createError = true; // creation failures are reported through hooks.report
};

struct Hooks {
    // An error: its code and two detail texts (either may be null).
    std::function<void(int code, const char* detail1, const char* detail2)> report;
    // An operation found the error code negative and did nothing.
    std::function<void(int code)> stop;
    // Creates (or replaces) a file for a new table, index or memo file, given its path: an open
    // descriptor, or -1 when the file is not to be created (the hook may set the error code).
    // Without a hook the engine creates the file itself, refusing an existing file while the
    // safety switch is on.
    std::function<int(const std::string& path)> createFile;
};

struct FieldSpec {
    std::string name; // up to 10 characters
    char type = 'C';  // C, N, F, D, L, M
    int width = 0;    // forced to 8, 1 and 10 for D, L and M
    int decimals = 0;
};

struct TagSpec {
    std::string name;   // up to 10 characters
    std::string key;    // key expression
    std::string filter; // FOR expression; empty for none
    bool unique = false;
    bool descending = false;
};

// A tag as its index file describes it.
struct TagInfo {
    std::string name;
    std::string key;
    std::string filter;
    bool hasFilter = false;
    uint8_t typeByte = 0;   // the tag header's option or key-format byte
    int16_t unique = 0;     // the tag header's unique field
    int16_t descending = 0; // the tag header's descending field (FoxPro), else 0
};

class Table;
using TableId = uint32_t;

class Engine {
  public:
    explicit Engine(Format format);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Format format() const { return format_; }
    Settings settings;
    Hooks hooks;

    // Opens a data file ("name" gets ".dbf" when it has no extension) with its memo file.
    TableId Open(const std::string& path);
    // Creates an empty table in the engine's format (no index) and opens it; 0 when the create
    // hook declined or an error was raised.
    TableId Create(const std::string& path, const std::vector<FieldSpec>& fields);
    // Closes a table, flushing what was appended. With closeMemo false the memo file stays
    // open until End().
    int Close(TableId id, bool closeMemo = true);
    Table* Find(TableId id) const;
    // Closes every table and memo file; clears nothing else.
    void End();
    size_t OpenTableCount() const;

    // Builds an index file in the engine's format from an open table: one file holding the tags
    // (FoxPro, dBase IV), or one file per tag (Clipper: only the first tag is used). An index
    // named after the table becomes its production index (flagged in the table's header).
    int CreateIndex(TableId id, const std::string& path, const std::vector<TagSpec>& tags);
    // Reads the tags of an index file of the engine's format, in the index's order; false on an
    // error (raised).
    bool ListTags(const std::string& path, std::vector<TagInfo>* tags);

    // Sets the error code and reports it; returns the code.
    int Raise(int code, const char* detail1 = nullptr, const char* detail2 = nullptr);
    // Called at the start of each operation: false (after calling the stop hook) when the
    // error code is already negative.
    bool Ready();
    // Creates a file through the create hook (or directly); -1 when it was not created.
    int CreateFile(const std::string& path);

  private:
    struct State;
    Format format_;
    std::unique_ptr<State> state_;
};

} // namespace codebase
