// The C API of the trace: status and switches, the archive file, the purge (trace/trace.h).
#include <cstring>
#include <ctime>

#include "trace/archive_file.h"
#include "trace/trace.h"

using namespace objmodel;

namespace {

// Each call here resolves its repository, checks the arguments and passes the work to the trace
// functions of trace/trace.h, converting results to C types on the way back. A zero handle selects
// the current repository. A handle to an object that is no repository fails the dynamic_cast, and
// the caller turns the null into QV_BAD_HANDLE. Out-parameters are written only after the trace
// function returned 0.
CQVRepository* RepositoryOf(HQVOBJ handle) {
    if (!handle) return CurrentRepository();
    return dynamic_cast<CQVRepository*>(CQVObject::Deref(handle, QV_CLASS_ANY));
}

void LocalTime(int64_t seconds, struct tm* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    // Zero stands for "no row" and leaves the struct all zeros; converting it would show the start
    // of 1970 instead.
    if (!seconds) return;
    const time_t t = static_cast<time_t>(seconds);
    localtime_r(&t, out);
}

} // namespace

QVAPI KDMRC QVTraceStatus(HQVOBJ repository, unsigned long* count, struct tm* first,
                          struct tm* last, short* thisSession, short* allSessions) {
    CQVRepository* repo = RepositoryOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    // A null pointer becomes -1, which only reads the flag. With *thisSession 1 and allSessions
    // null, 1 and -1 go in: one flag is switched, the other left as it is.
    int mine = thisSession ? *thisSession : -1, all = allSessions ? *allSessions : -1;
    int64_t n = 0, from = 0, to = 0;
    const KDMRC rc = TraceStatus(repo, &n, &from, &to, &mine, &all);
    if (rc != 0) return rc;
    if (count) *count = static_cast<unsigned long>(n);
    LocalTime(from, first);
    LocalTime(to, last);
    if (thisSession) *thisSession = static_cast<short>(mine);
    if (allSessions) *allSessions = static_cast<short>(all);
    return 0;
}

QVAPI KDMRC QVObjectEnableValidation(int on) {
    CQVRepository* repo = CurrentRepository();
    if (!repo) return QV_NO_REPOSITORY;
    // All nonzero values count as 1, and -1 keeps the flag of all sessions unchanged. The row
    // count and times are discarded.
    int mine = on ? 1 : 0, all = -1;
    int64_t n = 0, from = 0, to = 0;
    return TraceStatus(repo, &n, &from, &to, &mine, &all);
}

QVAPI KDMRC QVArchiveStatus(HQVOBJ repository, const char* path, char* header289) {
    CQVRepository* repo = RepositoryOf(repository);
    if (!repo || !path || !*path) return QV_BAD_HANDLE;
    std::string header;
    const KDMRC rc = ArchiveStatus(repo, path, &header);
    // A fixed kHeaderSize bytes are copied with no terminator, so the buffer must hold them all. A
    // null buffer only checks the file.
    if (rc == 0 && header289) std::memcpy(header289, header.data(), ArchiveFile::kHeaderSize);
    return rc;
}

QVAPI KDMRC QVTraceArchive(HQVOBJ repository, const char* path) {
    CQVRepository* repo = RepositoryOf(repository);
    if (!repo || !path || !*path) return QV_BAD_HANDLE;
    return TraceArchive(repo, path);
}

QVAPI KDMRC QVTracePurge(HQVOBJ repository) {
    CQVRepository* repo = RepositoryOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    return TracePurge(repo);
}
