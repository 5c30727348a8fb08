// The session's trace, its switches, the archive and the purge (see trace.h).
#include "trace/trace.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>
#include <vector>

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

// Writes the file through a temporary file in the same directory and a rename, so that a
// failure leaves the old file whole.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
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
    std::string bytes;
    bool exists = false;
    ArchiveFile::Header header;
    if (ReadFile(path, &bytes, &exists)) {
        std::string reason;
        if (!ArchiveFile::ReadArchive(bytes, &header, nullptr, &reason))
            return Damaged(path, reason);
        if (header.repository != repository->GetName())
            return Damaged(path, "the file archives the repository '" + header.repository + "'");
    } else if (exists) {
        return Damaged(path, "the file cannot be read");
    } else {
        header.created = static_cast<int32_t>(NowSeconds());
        header.repository = repository->GetName();
        bytes = ArchiveFile::EncodeHeader(header);
    }
    std::vector<TraceRows::Row> rows;
    rc = TraceRows::ReadAll(RepoDb(), &rows);
    if (rc != 0) return LogFailure(rc, "Trace archive");
    if (rows.empty() && exists) return 0;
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
        bytes += ArchiveFile::EncodeEntry(e);
    }
    if (!rows.empty()) {
        if (header.entries == 0) header.firstTime = static_cast<int32_t>(rows.front().at);
        header.lastTime = static_cast<int32_t>(rows.back().at);
        header.entries += static_cast<int32_t>(rows.size());
    }
    header.size = static_cast<uint32_t>(bytes.size());
    bytes.replace(0, ArchiveFile::kHeaderSize, ArchiveFile::EncodeHeader(header));
    if (!ReplaceFile(path, bytes)) return Damaged(path, "the file cannot be written");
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
