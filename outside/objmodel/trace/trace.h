// The trace of the session: with this session's flag or the flag for all sessions on, every
// open, close, lock, unlock and write adds a row to the repository's trace table. The trace
// status reads and switches both flags; the archive moves the rows into an archive file (see
// archive_file.h) and deletes them; the purge keeps only rows of objects that are in use.
//
// Order: a session must be started before anything is traced or switched. Costs: a traced
// event is one insert (inside the writer's transaction when one is open); the archive reads
// the whole file and the whole table once.
#pragma once

#include <stdint.h>

#include <string>

#include "model/internal.h"

namespace objmodel {

// Adds a trace row for an event on an object when tracing is on.
void TraceEvent(const char* operation, uint32_t objectId, unsigned short classId, KDMRC rc,
                const std::string& detail = std::string());

// The trace status: number of rows and times of the first and last; the flags are switched
// when given as 0 or 1 and left when -1, and hold the state afterwards.
KDMRC TraceStatus(CQVRepository* repository, int64_t* count, int64_t* first, int64_t* last,
                  int* thisSession, int* allSessions);
// Checks an archive file of the repository: 0 with its header bytes, 64 when missing, 36 (with
// a message naming the reason) when it is not a sound archive of this repository.
KDMRC ArchiveStatus(CQVRepository* repository, const std::string& path, std::string* header);
// Appends the trace rows to the archive file (made when missing) and deletes them.
KDMRC TraceArchive(CQVRepository* repository, const std::string& path);
KDMRC TracePurge(CQVRepository* repository);

} // namespace objmodel
