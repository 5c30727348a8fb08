// The engine: its tables by id, error raising, file creation, opening and creating tables.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "outside/codebase/codebase.h"
#include "outside/codebase/table.h"
#include "platform/win/handle_table.h"

namespace codebase {

struct Engine::State {
    platform::HandleTable<Table, 16> tables;
    // Memo files of tables closed without them, closed by End().
    std::vector<std::unique_ptr<MemoStore>> lingering;
};

namespace {

bool HasExtension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string DataPath(const std::string& path) {
    return HasExtension(path) ? path : path + ".dbf";
}

MemoKind MemoKindOf(uint8_t version, Format format) {
    switch (version) {
    case 0x83:
        return MemoKind::kDBase3;
    case 0x8B:
    case 0xCB:
        return MemoKind::kDBase4;
    case 0xF5:
    case 0x30:
    case 0x31:
    case 0x32:
        return MemoKind::kFoxPro;
    default:
        return format == Format::kFoxPro   ? MemoKind::kFoxPro
               : format == Format::kDBase4 ? MemoKind::kDBase4
                                           : MemoKind::kDBase3;
    }
}

const char* MemoExtension(MemoKind kind) {
    return kind == MemoKind::kFoxPro ? ".fpt" : ".dbt";
}

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

} // namespace

Engine::Engine(Format format) : format_(format), state_(std::make_unique<State>()) {}

Engine::~Engine() {
    End();
}

int Engine::Raise(int code, const char* detail1, const char* detail2) {
    settings.errorCode = code;
    if (hooks.report) hooks.report(code, detail1, detail2);
    return code;
}

bool Engine::Ready() {
    if (settings.errorCode >= 0) return true;
    if (hooks.stop) hooks.stop(settings.errorCode);
    return false;
}

int Engine::CreateFile(const std::string& path) {
    if (hooks.createFile) return hooks.createFile(path);
    if (settings.safety && FileExists(path)) {
        if (settings.createError) Raise(Error::kCreate, path.c_str(), "The file exists");
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && settings.createError) Raise(Error::kCreate, path.c_str(), std::strerror(errno));
    return fd;
}

Table* Engine::Find(TableId id) const {
    return state_->tables.Find(id);
}

size_t Engine::OpenTableCount() const {
    return state_->tables.Count();
}

TableId Engine::Open(const std::string& name) {
    if (!Ready()) return 0;
    try {
        const std::string path = ExistingCase(DataPath(name));
        File data = File::Open(path);
        if (!data.IsOpen()) {
            const int code = errno == EACCES || errno == EPERM ? Error::kPermission : Error::kOpen;
            Raise(code, path.c_str(), std::strerror(errno));
            return 0;
        }
        TableLayout layout;
        if (const int rc = Table::ReadLayout(data, &layout); rc < 0) {
            Raise(rc, path.c_str(), "The header is not one of a data file");
            return 0;
        }
        std::unique_ptr<MemoStore> memo;
        bool hasMemo = false;
        for (const Field& f : layout.fields)
            hasMemo = hasMemo || f.type == 'M';
        if (hasMemo) {
            const MemoKind kind = MemoKindOf(layout.version, format_);
            const std::string memoPath = ExistingCase(WithExtension(path, MemoExtension(kind)));
            File memoFile = File::Open(memoPath);
            if (!memoFile.IsOpen()) {
                Raise(Error::kOpen, memoPath.c_str(), std::strerror(errno));
                return 0;
            }
            int error = 0;
            memo = MemoStore::Open(kind, std::move(memoFile), &error);
            if (!memo) {
                Raise(error, memoPath.c_str(), "The header is not one of a memo file");
                return 0;
            }
        }
        auto table = std::make_unique<Table>(*this, path, std::move(data), std::move(layout),
                                             std::move(memo));
        const TableId id = state_->tables.Add(std::move(table));
        if (!id) Raise(Error::kMemory, path.c_str(), "Too many open tables");
        return id;
    } catch (const std::bad_alloc&) {
        Raise(Error::kMemory);
        return 0;
    }
}

TableId Engine::Create(const std::string& name, const std::vector<FieldSpec>& wanted) {
    if (!Ready()) return 0;
    try {
        const std::string path = DataPath(name);
        TableLayout layout;
        bool hasMemo = false;
        int offset = 1;
        for (const FieldSpec& field : wanted) {
            Field f;
            f.name = field.name;
            for (char& c : f.name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(field.type)));
            f.width = field.width;
            f.decimals = field.decimals;
            if (!ValidName(f.name)) {
                Raise(Error::kFieldName, path.c_str(), field.name.c_str());
                return 0;
            }
            for (const Field& other : layout.fields)
                if (other.name == f.name) {
                    Raise(Error::kFieldName, path.c_str(), field.name.c_str());
                    return 0;
                }
            switch (f.type) {
            case 'C':
                if (f.width < 1 || f.width > 254) f.type = 0;
                f.decimals = 0;
                break;
            case 'N':
            case 'F':
                if (f.width < 1 || f.width > 20 || f.decimals < 0 ||
                    (f.decimals > 0 && f.decimals > f.width - 2))
                    f.type = 0;
                break;
            case 'D':
                f.width = 8, f.decimals = 0;
                break;
            case 'L':
                f.width = 1, f.decimals = 0;
                break;
            case 'M':
                f.width = 10, f.decimals = 0, hasMemo = true;
                break;
            default:
                Raise(Error::kFieldType, path.c_str(), field.name.c_str());
                return 0;
            }
            if (f.type == 0) {
                Raise(Error::kLength, path.c_str(), field.name.c_str());
                return 0;
            }
            f.offset = offset;
            offset += f.width;
            layout.fields.push_back(std::move(f));
        }
        if (layout.fields.size() > 255) {
            Raise(Error::kData, path.c_str(), "More than 255 fields");
            return 0;
        }
        if (offset > 65535) {
            Raise(Error::kRecordLength, path.c_str());
            return 0;
        }
        switch (format_) {
        case Format::kFoxPro:
            layout.version = hasMemo ? 0xF5 : 0x03;
            break;
        case Format::kDBase4:
            layout.version = hasMemo ? 0x8B : 0x03;
            break;
        case Format::kClipper:
            layout.version = hasMemo ? 0x83 : 0x03;
            break;
        }
        layout.headerLength = static_cast<uint16_t>(32 + 32 * layout.fields.size() + 1);
        layout.recordLength = static_cast<uint16_t>(offset);
        layout.languageId = 0x03; // Windows ANSI, code page 1252

        const int fd = CreateFile(path);
        if (fd < 0) return 0;
        File data(fd);
        std::string header = Table::LayoutBytes(layout, format_);
        header.push_back(0x1A);
        if (!data.Truncate(0) || !data.WriteAt(0, header.data(), header.size())) {
            Raise(Error::kWrite, path.c_str(), std::strerror(errno));
            return 0;
        }
        std::unique_ptr<MemoStore> memo;
        if (hasMemo) {
            // The memo file belongs to the table: it is replaced with it, without asking again.
            const MemoKind kind = MemoKindOf(layout.version, format_);
            const std::string memoPath = WithExtension(path, MemoExtension(kind));
            const int memoFd =
                ::open(memoPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (memoFd < 0) {
                Raise(Error::kCreate, memoPath.c_str(), std::strerror(errno));
                return 0;
            }
            int error = 0;
            memo = MemoStore::Create(kind, File(memoFd), BaseName(path), &error);
            if (!memo) {
                Raise(error, memoPath.c_str());
                return 0;
            }
        }
        auto table = std::make_unique<Table>(*this, path, std::move(data), std::move(layout),
                                             std::move(memo));
        const TableId id = state_->tables.Add(std::move(table));
        if (!id) Raise(Error::kMemory, path.c_str(), "Too many open tables");
        return id;
    } catch (const std::bad_alloc&) {
        Raise(Error::kMemory);
        return 0;
    }
}

int Engine::Close(TableId id, bool closeMemo) {
    std::unique_ptr<Table> table = state_->tables.Remove(id);
    if (!table) return 0;
    const int rc = table->Flush();
    if (!closeMemo) {
        if (auto memo = table->ReleaseMemo()) state_->lingering.push_back(std::move(memo));
    }
    return rc < 0 ? rc : 0;
}

void Engine::End() {
    std::vector<TableId> ids;
    state_->tables.ForEach([&](uint32_t id, const Table&) { ids.push_back(id); });
    for (TableId id : ids)
        Close(id, true);
    state_->lingering.clear();
}

} // namespace codebase
