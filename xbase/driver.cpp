// The shared driver layer: library-wide state, the engine's hooks (error reports, the stop
// report, file creation with the overwrite confirmation) and every export's behaviour.
#include "xbase/driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "outside/codebase/table.h"
#include "platform/win/msgbox.h"
#include "platform/win/resource.h"
#include "platform/win/syscolors.h"
#include "platform/win/winuser.h"
#include "xbase/format.h"
#include "xbase/host_records.h"
#include "xbase/xbase.h"

namespace xbase {
namespace {

constexpr const char* kCaption = "Kadmo";
constexpr size_t kMaxReport = 256;
constexpr int16_t kOk = 0, kFail = 2;

struct Driver {
    HINSTANCE resources = nullptr;
    std::unique_ptr<codebase::Engine> engine;
    int16_t overwrite = 0;
    // The engine closes a table's memo file on close only while this is set.
    bool memoClose = true;
    // Set by the stop hook: the call in progress found an unreported error and must fail.
    bool stopped = false;
};

Driver& State() {
    static Driver driver;
    return driver;
}

std::string LoadText(UINT id) {
    char buffer[512];
    const int n = LoadStringA(State().resources, id, buffer, sizeof buffer);
    return std::string(buffer, size_t(std::max(n, 0)));
}

// The last way out of an error report: the error text and the details, each followed by "; ".
// The host process goes on; the call that met the error fails.
void ReportFatal(int code, const char* detail1, const char* detail2) {
    std::string text = std::string(codebase::ErrorText(code)) + "; ";
    text += std::string(detail1 ? detail1 : "") + "; ";
    text += std::string(detail2 ? detail2 : "") + "; ";
    MessageBoxA(nullptr, text.c_str(), kCaption, MB_ICONERROR);
}

void ReportError(int code, const char* detail1, const char* detail2) {
    std::string text = std::string(codebase::ErrorText(code)) + " ";
    if (detail1) {
        text += detail1;
        // Open and permission errors name the file, then say why.
        text += code == codebase::Error::kOpen || code == codebase::Error::kPermission ? ": " : " ";
        if (detail2) text += std::string(detail2) + " ";
    }
    if (text.size() > kMaxReport) text.resize(kMaxReport);
    UINT type = MB_ICONERROR;
    if (code == codebase::Error::kMemory) type |= MB_SYSTEMMODAL;
    if (MessageBoxA(nullptr, text.c_str(), kCaption, type) == 0)
        ReportFatal(codebase::Error::kMemory, nullptr, nullptr);
}

void ReportStop(int) {
    Driver& d = State();
    d.stopped = true;
    const std::string text = LoadText(IDS_XBASE_EXITING);
    MessageBoxA(nullptr, text.c_str(), kCaption, MB_ICONERROR);
}

// Creates a table's file, asking before it replaces an existing one.
int CreateFileHook(const std::string& path) {
    Driver& d = State();
    codebase::Settings& settings = d.engine->settings;
    const bool createError = settings.createError;
    settings.createError = false; // failures here are not reported as engine errors
    int fd = -1;
    bool create = true;
    if (settings.safety && !d.overwrite && ::access(path.c_str(), F_OK) == 0) {
        switch (AskOverwrite(d.resources, path.c_str())) {
        case IDYES:
            break;
        case kYesToAll:
            d.overwrite = 1;
            break;
        case IDNO:
            create = false;
            break;
        default: // Cancel, or no dialog to ask with
            settings.errorCode = codebase::Error::kCreate;
            create = false;
            break;
        }
    }
    if (create) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A file that cannot be created fails the call (quietly, as creation failures are).
        if (fd < 0) settings.errorCode = codebase::Error::kCreate;
    }
    settings.createError = createError;
    return fd;
}

void InstallHooks(codebase::Engine& engine, bool createsFiles) {
    engine.hooks.report = ReportError;
    engine.hooks.stop = ReportStop;
    if (createsFiles) engine.hooks.createFile = CreateFileHook;
}

codebase::Engine& Engine() {
    Driver& d = State();
    if (!d.engine) {
        d.engine = std::make_unique<codebase::Engine>(DriverFormat());
        InstallHooks(*d.engine, true);
    }
    return *d.engine;
}

// After an engine call: whether it failed with an engine error. With `reset` (creating and
// opening tables, and a refused number) the error code goes back to 0; an error that the stop hook
// met was reported there, and its code goes back to 0 as well, so that the host can go on.
bool TakeError(bool reset = false) {
    Driver& d = State();
    codebase::Engine& engine = Engine();
    const bool failed = engine.settings.errorCode < 0 || d.stopped;
    if (reset || d.stopped) engine.settings.errorCode = 0;
    d.stopped = false;
    return failed;
}

codebase::Table* TableOf(const DatabaseState& state) {
    return state.table ? Engine().Find(state.table) : nullptr;
}

std::string TablePath(const DatabaseState& state, const char* name) {
    // The directory text followed directly by the name: the host supplies any separator.
    return TextOfBlock(ULongToHandle(state.directory)) + (name ? name : "");
}

void ShowText(UINT id, const char* caption, UINT type) {
    const std::string text = LoadText(id);
    MessageBoxA(nullptr, text.c_str(), caption, type);
}

char TypeLetter(int16_t code) {
    switch (code) {
    case XBASE_NUMERIC:
        return 'N';
    case XBASE_MEMO:
        return 'M';
    case XBASE_DATE:
        return 'D';
    case XBASE_FLOAT:
        return 'F';
    case XBASE_LOGICAL:
        return 'L';
    default:
        return 'C';
    }
}

int16_t TypeCode(char letter) {
    switch (letter) {
    case 'N':
        return XBASE_NUMERIC;
    case 'C':
        return XBASE_CHARACTER;
    case 'M':
        return XBASE_MEMO;
    case 'D':
        return XBASE_DATE;
    case 'F':
        return XBASE_FLOAT;
    case 'L':
        return XBASE_LOGICAL;
    default:
        return XBASE_OTHER;
    }
}

std::string TrimRight(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0'))
        --n;
    return std::string(text.substr(0, n));
}

// Runs an export's body; memory running out fails the call instead of escaping it.
template <typename F> auto Guarded(F body, decltype(body()) onFailure) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        Engine().Raise(codebase::Error::kMemory);
        TakeError();
        return onFailure;
    }
}

} // namespace

int16_t ServerVersion() {
    return XBASE_DRIVER_VERSION;
}

HINSTANCE SetResourceHandle(HINSTANCE resources) {
    State().resources = resources;
    return resources;
}

int16_t ServerInit(int16_t overwrite) {
    return Guarded(
        [&] {
            codebase::Engine& engine = Engine();
            // A restart resets the settings; the tables the engine holds stay open.
            engine.settings = codebase::Settings{};
            State().stopped = false;
            State().overwrite = overwrite;
            return kOk;
        },
        kFail);
}

int16_t ServerCleanup() {
    codebase::Engine& engine = Engine();
    engine.End();
    State().overwrite = 0;
    return TakeError() ? kFail : kOk;
}

int16_t SetOverwrite(int16_t overwrite) {
    State().overwrite = overwrite;
    return overwrite;
}

int16_t OpenDatabase(HGLOBAL* database, const char* directory) {
    if (!database) return kFail;
    const HGLOBAL text = NewTextBlock(directory ? directory : "");
    if (!text) return kFail;
    DatabaseState state;
    state.directory = HandleToULong(text);
    const HGLOBAL handle = NewDatabase(state);
    if (!handle) {
        GlobalFree(text);
        return kFail;
    }
    *database = handle;
    return kOk;
}

int16_t CloseDatabase(HGLOBAL database) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return kFail;
    if (state.table) Engine().Close(state.table, State().memoClose);
    TakeError();
    GlobalFree(ULongToHandle(state.directory));
    GlobalFree(database);
    return kOk;
}

int16_t CreateTable(HGLOBAL database, const char* name, const void* columns, int32_t count) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return kFail;
    return Guarded(
        [&] {
            state.fields = count;
            state.counter = 0;
            std::vector<codebase::FieldSpec> fields;
            for (const ColumnSpec& c : ReadColumns(columns, count))
                fields.push_back({c.name, TypeLetter(c.type), c.width, c.decimals});
            codebase::Engine& engine = Engine();
            state.table = engine.Create(TablePath(state, name), fields);
            if (codebase::Table* table = TableOf(state)) table->BlankPending();
            StoreDatabase(database, state);
            return TakeError(true) ? kFail : kOk;
        },
        kFail);
}

int16_t OpenTable(HGLOBAL database, const char* name, HGLOBAL* columns, int32_t* count) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return kFail;
    return Guarded(
        [&] {
            State().memoClose = columns == nullptr;
            codebase::Engine& engine = Engine();
            state.table = engine.Open(TablePath(state, name));
            if (codebase::Table* table = TableOf(state)) {
                if (columns && table->FieldCount() > 0) {
                    std::vector<ColumnSpec> specs;
                    for (const codebase::Field& f : table->layout().fields)
                        specs.push_back(
                            {TypeCode(f.type), int16_t(f.width), int16_t(f.decimals), f.name});
                    *columns = NewColumnArray(specs);
                    if (!*columns) throw std::bad_alloc();
                    if (count) *count = table->FieldCount();
                }
                state.counter = 0;
                state.fields = table->FieldCount();
                state.fetchStarted = 0;
            }
            StoreDatabase(database, state);
            const bool failed = TakeError(true);
            return state.table && !failed ? kOk : kFail;
        },
        kFail);
}

int16_t CloseTable(HGLOBAL database) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return kFail;
    if (state.table) Engine().Close(state.table, State().memoClose);
    TakeError();
    State().memoClose = true;
    state.table = 0;
    StoreDatabase(database, state);
    return kOk;
}

namespace {

// The field the next Set call assigns, the counter raised whatever happens to the assignment.
const codebase::Field* NextField(HGLOBAL database, codebase::Table** table, int* number) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return nullptr;
    *number = state.counter + 1;
    ++state.counter;
    StoreDatabase(database, state);
    *table = TableOf(state);
    return *table ? (*table)->FieldAt(*number) : nullptr;
}

} // namespace

int16_t SetNumColumn(HGLOBAL database, int32_t value) {
    codebase::Table* table = nullptr;
    int number = 0;
    const codebase::Field* field = NextField(database, &table, &number);
    if (!table) return kOk;
    if (!field) return kFail;
    if (field->type != 'N') {
        ShowText(IDS_XBASE_SET_NOT_NUMERIC, kCaption, MB_ICONQUESTION);
        return kFail;
    }
    // A number too wide for its field is refused by the engine, which reports it: the call
    // fails, the column keeps what it held and, the error dealt with, the rest of the pending
    // row still goes out with the next send.
    const int rc = table->AssignLong(number, value);
    return TakeError(rc < 0) ? kFail : kOk;
}

int16_t SetStrColumn(HGLOBAL database, const char* text) {
    codebase::Table* table = nullptr;
    int number = 0;
    const codebase::Field* field = NextField(database, &table, &number);
    if (!table) return kOk;
    if (!field) return kFail;
    return Guarded(
        [&] {
            switch (field->type) {
            case 'C':
            case 'D':
                table->AssignText(number, text ? text : "");
                break;
            case 'L':
                if (text && text[0]) table->AssignChar(number, text[0]);
                break;
            case 'M':
                if (text) table->AssignMemo(number, text);
                break;
            default:
                ShowText(IDS_XBASE_SET_NOT_TEXT, kCaption, MB_ICONQUESTION);
                return kFail;
            }
            return TakeError() ? kFail : kOk;
        },
        kFail);
}

int16_t SendRow(HGLOBAL database) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return kFail;
    const int32_t counter = state.counter;
    state.counter = 0;
    StoreDatabase(database, state);
    codebase::Table* table = TableOf(state);
    if (!table) return kOk;
    if (counter != state.fields) {
        ShowText(IDS_XBASE_WRONG_COLUMNS, nullptr, MB_TASKMODAL | MB_ICONERROR);
        return kFail;
    }
    return Guarded(
        [&] {
            if (table->Append() == 0) table->BlankPending();
            return TakeError() ? kFail : kOk;
        },
        kFail);
}

int16_t FetchRow(HGLOBAL database) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return kFail;
    codebase::Table* table = TableOf(state);
    if (!table) return kOk;
    const int rc = state.fetchStarted ? table->Skip() : table->Top();
    state.fetchStarted = 1;
    const bool failed = TakeError();
    if (rc == codebase::kEndOfFile) {
        StoreDatabase(database, state);
        return 1;
    }
    if (rc < 0 || failed) {
        StoreDatabase(database, state);
        return kFail;
    }
    if (rc == 0) state.counter = 0;
    StoreDatabase(database, state);
    return kOk;
}

int16_t NextCol(HGLOBAL database) {
    DatabaseState state;
    if (!LoadDatabase(database, &state) || !TableOf(state)) return kFail;
    const int16_t result = state.counter >= state.fields ? 1 : 0;
    ++state.counter;
    StoreDatabase(database, state);
    return result;
}

int32_t GetNumColumn(HGLOBAL database, int32_t column) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return -1;
    codebase::Table* table = TableOf(state);
    const codebase::Field* field = table ? table->FieldAt(column + 1) : nullptr;
    if (!field) return -1;
    if (field->type != 'N') {
        ShowText(IDS_XBASE_GET_NOT_NUMERIC, kCaption, MB_ICONQUESTION);
        return -1;
    }
    return table->Long(column + 1);
}

int16_t GetStrColumn(HGLOBAL database, int32_t column, char* buffer, int32_t size) {
    DatabaseState state;
    if (!LoadDatabase(database, &state) || !buffer) return kFail;
    codebase::Table* table = TableOf(state);
    const codebase::Field* field = table ? table->FieldAt(column + 1) : nullptr;
    if (!field) return kFail;
    return Guarded(
        [&] {
            std::string text;
            switch (field->type) {
            case 'C':
                text = TrimRight(table->Text(column + 1));
                break;
            case 'M': {
                const std::string* memo = table->Memo(column + 1);
                if (!memo) {
                    TakeError();
                    return kFail;
                }
                text = TrimRight(*memo);
                break;
            }
            case 'L':
                text = std::string(table->Text(column + 1).substr(0, 1));
                break;
            default:
                ShowText(IDS_XBASE_GET_NOT_TEXT, kCaption, MB_ICONQUESTION);
                return kFail;
            }
            // A size from the host bounds the copy; without one the buffer must hold the text.
            size_t n = text.size();
            if (size > 0) n = std::min(n, size_t(size - 1));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return kOk;
        },
        kFail);
}

int32_t GetColumnSize(HGLOBAL database, int32_t column) {
    DatabaseState state;
    if (!LoadDatabase(database, &state)) return -1;
    codebase::Table* table = TableOf(state);
    const codebase::Field* field = table ? table->FieldAt(column + 1) : nullptr;
    if (!field) return -1;
    if (field->type != 'M') return field->width;
    const long length = table->MemoLength(column + 1);
    TakeError();
    return int32_t(std::min<long>(length, INT32_MAX));
}

int16_t OpenIndex(const char* path, HGLOBAL* tags, int32_t* count) {
    // The index is read by an engine of its own, so the tables open in the driver's engine stay
    // open; as a restart would, the listing clears the overwrite flag.
    State().overwrite = 0;
    if (!path || !tags || !count) return kFail;
    return Guarded(
        [&] {
            codebase::Engine lister(DriverFormat());
            InstallHooks(lister, false);
            std::vector<codebase::TagInfo> list;
            const bool listed = lister.ListTags(path, &list);
            *tags = nullptr;
            if (listed && !list.empty()) {
                *tags = NewTagArray(list);
                if (!*tags) throw std::bad_alloc();
                *count = int32_t(list.size());
            }
            const bool failed = lister.settings.errorCode < 0 || State().stopped;
            State().stopped = false;
            return failed ? kFail : kOk;
        },
        kFail);
}

void CenterDialog(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, FALSE);
}

} // namespace xbase
