// The session's trace, its switches, the archive and the purge (see trace.h).
#include "trace/trace.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>
#include <vector>

#include "platform/win/file_replace.h"
#include "store/trace.h"
#include "trace/archive_file.h"

namespace objmodel {
namespace {

bool ReadFile(const std::string& path, std::string* bytes, bool* exists) {
    std::error_code ec;
    *exists = std::filesystem::is_regular_file(path, ec);
    if (!*exists) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *bytes = text.str();
    return true;
}

KDMRC Damaged(const std::string& path, const std::string& reason) {
    return LogFailure(QV_NOT_FOUND, "Trace archive", ("'" + path + "': " + reason).c_str());
}

} // namespace

void TraceEvent(const char* operation, uint32_t objectId, unsigned short classId, KDMRC rc,
                const std::string& detail) {
    if (!S().trace || !S().sessionId || !S().repoInUse) return;
    TraceRows::Row row;
    row.at = NowSeconds();
    row.session = S().sessionId;
    row.userName = S().login;
    row.objectId = objectId;
    row.classId = classId;
    row.rc = rc;
    row.operation = operation ? operation : "";
    row.detail = detail;
    TraceRows::Add(RepoDb(), row);
}

KDMRC TraceStatus(CQVRepository* repository, int64_t* count, int64_t* first, int64_t* last,
                  int* thisSession, int* allSessions) {
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(repository);
    if (rc != 0) return rc;
    Db& db = RepoDb();
    if (*thisSession == 0 || *thisSession == 1)
        rc = TraceRows::SetSessionFlag(db, S().sessionId, *thisSession);
    if (rc == 0 && (*allSessions == 0 || *allSessions == 1))
        rc = TraceRows::SetAllFlag(db, *allSessions);
    if (rc == 0) rc = TraceRows::ReadFlags(db, S().sessionId, thisSession, allSessions);
    if (rc == 0) S().trace = *thisSession || *allSessions ? 1 : 0;
    if (rc == 0) rc = TraceRows::Status(db, count, first, last);
    return LogFailure(rc, "Trace status");
}

KDMRC ArchiveStatus(CQVRepository* repository, const std::string& path, std::string* header) {
    if (!repository) return QV_BAD_HANDLE;
    std::string bytes;
    bool exists = false;
    if (!ReadFile(path, &bytes, &exists)) {
        if (!exists) return QV_FILE_MISSING;
        return Damaged(path, "the file cannot be read");
    }
    ArchiveFile::Header h;
    std::string reason;
    if (!ArchiveFile::ReadArchive(bytes, &h, nullptr, &reason)) return Damaged(path, reason);
    if (h.repository != repository->GetName())
        return Damaged(path, "the file archives the repository '" + h.repository + "'");
    if (header) *header = bytes.substr(0, ArchiveFile::kHeaderSize);
    return 0;
}

KDMRC TraceArchive(CQVRepository* repository, const std::string& path) {
    if (!repository || path.empty()) return QV_BAD_HANDLE;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(repository);
    if (rc != 0) return rc;
    std::vector<TraceRows::Row> rows;
    rc = TraceRows::ReadAll(RepoDb(), &rows);
    if (rc != 0) return LogFailure(rc, "Trace archive");
    // The archive is read, checked, extended and written back under the lock of the file's
    // writers (platform/win/file_replace.h): another archive into the same file meanwhile is
    // kept, the file keeps its mode, and a file that is a link is written through it.
    std::string damage;
    const bool done = platform::UpdateFileContents(
        path, [&](const platform::CurrentFile& current, std::string* bytes) {
            ArchiveFile::Header header;
            if (current.exists) {
                std::string reason;
                if (!ArchiveFile::ReadArchive(current.contents, &header, nullptr, &reason)) {
                    damage = reason;
                    return platform::FileChange::Refuse;
                }
                if (header.repository != repository->GetName()) {
                    damage = "the file archives the repository '" + header.repository + "'";
                    return platform::FileChange::Refuse;
                }
                if (rows.empty()) return platform::FileChange::Keep;
                *bytes = current.contents;
            } else {
                header.created = static_cast<int32_t>(NowSeconds());
                header.repository = repository->GetName();
                *bytes = ArchiveFile::EncodeHeader(header);
            }
            for (const TraceRows::Row& r : rows) {
                ArchiveFile::Entry e;
                e.time = static_cast<uint32_t>(r.at);
                e.session = static_cast<uint32_t>(r.session);
                e.objectId = static_cast<uint32_t>(r.objectId);
                e.classId = static_cast<uint16_t>(r.classId);
                e.rc = static_cast<int32_t>(r.rc);
                e.operation = r.operation;
                e.userName = r.userName;
                e.detail = r.detail;
                *bytes += ArchiveFile::EncodeEntry(e);
            }
            if (!rows.empty()) {
                if (header.entries == 0) header.firstTime = static_cast<int32_t>(rows.front().at);
                header.lastTime = static_cast<int32_t>(rows.back().at);
                header.entries += static_cast<int32_t>(rows.size());
            }
            header.size = static_cast<uint32_t>(bytes->size());
            bytes->replace(0, ArchiveFile::kHeaderSize, ArchiveFile::EncodeHeader(header));
            return platform::FileChange::Write;
        });
    if (!damage.empty()) return Damaged(path, damage);
    if (!done) return Damaged(path, "the file cannot be written");
    if (!rows.empty()) rc = TraceRows::DeleteUpTo(RepoDb(), rows.back().id);
    return LogFailure(rc, "Trace archive");
}

KDMRC TracePurge(CQVRepository* repository) {
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(repository);
    if (rc == 0) rc = TraceRows::Purge(RepoDb());
    return LogFailure(rc, "Trace purge");
}

} // namespace objmodel
