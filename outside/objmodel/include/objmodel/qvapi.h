// The C API of the repository's object-model library (connect, sessions, objects, lists,
// iterators, properties, classes and named queries).
//
// Conventions: every function returns a KDMRC (0 done; qvtypes.h lists the codes) unless stated.
// Returned texts are library-owned until the next call of the same function; returned row tables
// (HRTM, 0 = none) are the caller's (rtm_delete) unless stated. A handle that was allocated,
// created, copied or opened holds a use of its object and is released with QVObjectClose, then
// QVObjectDrop; lent handles (list elements, iterator results, QVSessionUser, associations,
// "Handle" cells) are never released and die with their owner. A stale or wrong-kind handle gives
// 40.
#pragma once

#include "objmodel/qvtypes.h"

class CQVApplication;
class CWinApp;
struct tm;

// --- Connection -------------------------------------------------------------------------------
// Connects the master database. server: the server-type's server string; master: a buffer of
// QV_MASTER_BUFFER bytes, read and written (an empty master on a type with master databases asks
// masterCb; its 0 gives 55). serverType: a server-type handle (dbserver). A wrong login or
// password gives 70. The password is used for the login only and not kept.
QVAPI KDMRC QVStartup(HWND hwnd, QVSTATUSPROC statusCb, const char* server, const char* login,
                      const char* password, char* master, void* serverType,
                      QVMASTERDBPROC masterCb);
// Detaches sessions holding locks or accesses, ends the others, frees every object and handle.
QVAPI KDMRC QVShutdown(void);
QVAPI int QVIsConnected(void);
// Item of the current connection: 1 server, 2 login, 3 master (const char*), 4 the DBMS code
// (as an integer in the pointer), 6 the server-type handle. NULL when not connected.
QVAPI void* QVGetCurrentConnect(int item);
QVAPI unsigned short QVGetDBMSType(void);
QVAPI const char* QVGetAppOdbcDefaultDB(void);
// Points the repository connection at the repository's database or schema.
QVAPI KDMRC QVUseRepositoryDB(HQVOBJ repository);
// Installing mode: master control tables and missing repository tables are created (set by
// installing hosts and by the seeding tool before QVStartup).
QVAPI void QVSetInstalling(int installing);
// Administrators of the master: the logins that may add logins and repositories and delete
// repositories (QVObjectCreate and QVObjectDelete of a repository refuse others with 38). The
// login that makes the master's control tables is the first; a master that lists none takes the
// owners of its repositories. 1 when the login (NULL: the connected one) is one, 0 otherwise.
QVAPI int QVIsLoginAdministrator(const char* login);
// Lists (on 1) or unlists (on 0) a login of the server as administrator. Needs an administrator
// (38); a login the server does not list gives 36; the last administrator stays (40).
QVAPI KDMRC QVSetLoginAdministrator(const char* login, int on);
// Adds a login to the server. Needs an administrator (38); the server may refuse too (its
// failure). The password goes to the server only and is neither kept nor logged.
QVAPI KDMRC QVCreateLogin(const char* login, const char* password);
// The module instance of the host, once before it starts.
QVAPI void QVSetAppInstance(HINSTANCE instance);
// How long a statement waits for a database that another program is writing before it fails (a
// SQLite server; seconds, 120 unless set, 0: not at all). While it waits, the status callback
// given to QVStartup hears about it once a second ("Waiting for the repository's database, which
// another program is writing: 12 s (at most 120 s)").
QVAPI void QVSetBusyWait(int seconds);
QVAPI int QVGetBusyWait(void);
// The last error a server reported to this process (0: none since the start or the last
// QVForgetServerError): its number, its text in text (size bytes, may be NULL) and in *kind what
// it says (QV_SERVER_BUSY: the server stayed busy, another program held what was needed until the
// statement gave up; QV_SERVER_DENIED: the login lacks the rights; 0 anything else).
QVAPI unsigned long QVLastServerError(char* text, int size, int* kind);
QVAPI void QVForgetServerError(void);
// Fault and kill tests: the n-th write to the server from now fails (it returns the server-call
// failure and dooms the open transaction), or ends the process with _exit(99) before it is sent.
// 0 turns the seam off.
QVAPI void QVTestFailAfterWrites(long n);
QVAPI void QVTestExitAfterWrites(long n);
// Tests of what an operation asks the server: the queries the library has run on any of its
// connections since the process started.
QVAPI long QVTestReadsSent(void);

// --- Sessions ---------------------------------------------------------------------------------
// Starts a session of the application for the repository; nonzero when started.
QVAPI int QVApplicationSessionStart(HQVOBJ repository, int reserved1, int reserved2,
                                    CQVApplication* application);
// 0 when the detached session of this login was reconnected and made current; 36 otherwise.
QVAPI KDMRC QVSessionResume(HQVOBJ repository, uint32_t session);
// Ends this process's session in the repository with every lock and access it still holds,
// where QVShutdown would detach a session that holds any for its login's next start to resume:
// for a host that keeps nothing open from one connection to the next, so that what a failed
// close left (a database that stayed busy) goes with the session. 0 when ended, or when no
// session of this process runs there. Otherwise the server's failure, and the session is left as
// a program that ended without ending it leaves it: its login's next start offers to end it.
QVAPI KDMRC QVSessionEnd(HQVOBJ repository);
QVAPI uint32_t QVSessionId(HQVOBJ repository);
// The session's user object (lent): properties "Name", "Server Id", "Server Name", "Is DBO",
// "Is Administrator".
QVAPI HQVOBJ QVSessionUser(HQVOBJ repository);
QVAPI uint32_t QVSessionLoginId(HQVOBJ repository);
// Toggles the session's timing; nonzero when it is now on.
QVAPI int QVSessionTimings(HQVOBJ repository);
// Adds a note to the trace.
QVAPI KDMRC QVNote(HQVOBJ repository, const char* text);
// userId 0: ends the other sessions of the caller's login that no program runs any more (their
// program ended without ending them); a session that another run of the program still works in
// stays. Otherwise every session of that user (needs an administrator or that user: 38). The
// caller's own session is never ended.
QVAPI KDMRC QVEndAllSessions(HQVOBJ repository, uint32_t userId);
// 1 when a program runs the session of the repository (this one, or another that started or
// resumed it and has not ended: it holds the session's lock on the server), else 0.
QVAPI int QVSessionIsAlive(HQVOBJ repository, uint32_t session);

// --- Objects ----------------------------------------------------------------------------------
// A list object of class listClass ("Repositories", "Users", "Libraries", ...) whose elements are
// of class className; open it with 0x42 to load its elements.
QVAPI KDMRC QVListObjectAllocate(const char* className, const char* listClass, HQVOBJ* handle);
// An object in memory only ("Quorvant" = the repository as permission object).
QVAPI KDMRC QVObjectAllocate(const char* name, const char* className, HQVOBJ list, HQVOBJ* handle);
// A closed object of a stored id in a repository (or a list's repository).
QVAPI KDMRC QVObjectAllocateClosed(uint32_t id, HQVOBJ repositoryOrList, HQVOBJ* handle);
// Stored at once and locked "Edit". "Quorvant" with parent 0 creates a repository (only the
// master's administrators: 38).
QVAPI KDMRC QVObjectCreate(const char* name, const char* className, HQVOBJ parent, int reserved,
                           HQVOBJ* handle);
QVAPI KDMRC QVObjectOpen(HQVOBJ handle, unsigned int mode);
QVAPI KDMRC QVObjectClose(HQVOBJ handle);
QVAPI KDMRC QVObjectDrop(HQVOBJ handle);
// Deletes a stored object with its contents; a registered repository goes whole, with its
// sessions (only the master's administrators: 38; this process's session in it ends first).
QVAPI KDMRC QVObjectDelete(HQVOBJ handle);
QVAPI KDMRC QVObjectRename(HQVOBJ handle, const char* name);
QVAPI KDMRC QVObjectSetName(HQVOBJ handle, const char* name);
QVAPI KDMRC QVObjectLock(HQVOBJ handle, int via, const char* kind);
QVAPI KDMRC QVObjectUnlock(HQVOBJ handle, int via, const char* kind);
// The session id holding a lock of the object (0 = none) and its user name in name (64 bytes).
QVAPI uint32_t QVObjectLockedBy(uint32_t id, char* name);
// The same with more of the lock: the holder's login in login (64 bytes, may be NULL), when its
// first lock of the object was taken (seconds since 1970) in *since, and in *alive whether a
// program still runs the holding session (0: it ended without ending its session, whose next
// start-up of the same login offers to end it). 0 when the object is not locked.
QVAPI uint32_t QVObjectLockInfo(uint32_t id, char* login, int64_t* since, int* alive);
// PostgreSQL: the connection of another program whose open transaction holds the object's row
// (writing the object, or holding the row locked), as the server tells it to any login: its
// login in login and its application's name in application (64 bytes each, may be NULL), when
// its transaction began in *since (0 where the server does not tell it). The server's process
// id of that connection; 0 when no other transaction holds the row alone, and always on SQLite,
// where a writer holds the whole database rather than rows.
QVAPI uint32_t QVObjectRowHolder(uint32_t id, char* login, char* application, int64_t* since);
QVAPI int QVObjectIsOpen(HQVOBJ handle);
// A handle this process already owns for the object, else 0.
QVAPI HQVOBJ QVObjectFind(const char* className, uint32_t id, HQVOBJ repository);
// This session's access mode of the object (0 none, 1, 2, 3).
QVAPI int QVObjectAccessMode(HQVOBJ handle);

// --- Readers ----------------------------------------------------------------------------------
QVAPI uint32_t QVObjectId(HQVOBJ handle);
QVAPI const char* QVObjectName(HQVOBJ handle);
QVAPI const char* QVObjectClass(HQVOBJ handle);
QVAPI unsigned short QVObjectClassId(HQVOBJ handle);
// <Class> '<qualified name>' [<unit>]; longForm nonzero prefixes "library..unit..".
QVAPI KDMRC QVObjectDesignation(HQVOBJ handle, char* buffer, int size, long longForm);
// "Image" (the twin) or "Context" (the container); lent; 0 when none.
QVAPI HQVOBJ QVObjectAssociation(HQVOBJ handle, const char* name, int reserved);
// The stored description (library-owned text; "" when none, NULL for a bad handle).
QVAPI const char* QVObjectRetrieveDescription(HQVOBJ handle);

// --- Lists and iterators ----------------------------------------------------------------------
QVAPI uint32_t QVObjectSize(HQVOBJ list);
// Element i (lent), 0 past the end.
QVAPI HQVOBJ QVObjectSelect(HQVOBJ list, uint32_t index);
// A working copy of a list (same ids, own elements); flags 1 also loads each element's
// properties.
QVAPI KDMRC QVObjectCopy(HQVOBJ handle, HQVOBJ* copy, int flags);
// Appends src's elements to dst (shared).
QVAPI KDMRC QVListAppend(HQVOBJ destination, HQVOBJ source);
// kind 0 contents, 1 elements; drop the iterator with QVObjectDrop.
QVAPI KDMRC QVIteratorCreate(HQVOBJ handle, int kind, HQVOBJ* iterator);
QVAPI HQVOBJ QVIteratorFirst(HQVOBJ iterator); // lent; 0 at the end
QVAPI HQVOBJ QVIteratorNext(HQVOBJ iterator);  // lent; 0 at the end

// --- Properties -------------------------------------------------------------------------------
// In memory: type 1 number (size 1, 2 or 4), 2 text (size = length without terminator; reading
// copies at most size - 1 bytes and a terminator), 6 library-owned text pointer (reading).
QVAPI KDMRC QVPropertyGet(HQVOBJ handle, const char* name, int type, int size, void* value);
QVAPI KDMRC QVPropertySet(HQVOBJ handle, const char* name, int type, int size, const void* value);
// Stores the in-memory value now; needs a write open, else 37.
QVAPI KDMRC QVPropertyUpdate(HQVOBJ handle, const char* name);
// The property id of a name for a class (0 = any class); 0 when unknown.
QVAPI long QVGetPropertyIdForClass(HQVOBJ repository, unsigned short classId, const char* name);
// Memory flags of a library; the stored truth is the "Y"/"N" text property.
QVAPI KDMRC QVSetLibraryArchive(HQVOBJ library, int flag);
QVAPI KDMRC QVSetLibraryUdEnabled(HQVOBJ library, int flag);
// Runs a repository procedure: "qv_udenable_lib" sets "UD Enabled" "Y" on the units of the
// library that the argument names: a parameter table "SP Parameters" whose first row's "Numbers"
// cell holds the library id (the caller keeps the table), a library handle or the library id.
// Unknown procedure → 36; a parameter table without that cell → 40.
QVAPI KDMRC QVServerCall(HQVOBJ repository, const char* procedure, uintptr_t argument);

// --- Classes ----------------------------------------------------------------------------------
QVAPI int QVIsPersistenceUnit(HQVOBJ repository, unsigned short classId);
// Decode tables "Class" (id ↔ name) and "Macro Relationship" (type code ↔ text). QVDecode gives
// NULL for an unknown code; QVEncode -1 for an unknown text.
QVAPI const char* QVDecode(HQVOBJ repository, const char* table, long code);
QVAPI long QVEncode(HQVOBJ repository, const char* table, const char* text);
// Objects of a class in the object's unit: a new table ("Handle" lent, "Name"), 0 when none.
QVAPI HRTM QVFindInContext(HQVOBJ object, unsigned short classId);
QVAPI int QVObjectIsInSubjectArea(HQVOBJ object, HQVOBJ subjectArea);

// --- Queries ----------------------------------------------------------------------------------
// Runs a named query of the repository. argument: a handle, an id or a text (const char*) per
// query; "%Name" parameters come from lookup; hint: rows in cache. 0 when the query is unknown
// or failed.
QVAPI HRTM QVQueryExecute(HQVOBJ repository, const char* name, uintptr_t argument,
                          QVPARAMLOOKUP lookup, int hint);
// Runs a server-type command text on the master connection.
QVAPI HRTM QVQueryExecuteText(HQVOBJ repository, int reserved, const char* text,
                              QVPARAMLOOKUP lookup, int hint);
// Reruns the "Library Trees" variant that built table; the new table goes to *newTable.
QVAPI KDMRC QVUpdateLibraryTree(HQVOBJ repository, HRTM table, HRTM* newTable);

// --- Update scripts and their review ---------------------------------------------------------
// An update-display item (HQVITEM) is a line of a display list; items, updates and scripts are
// lent handles that die with their script (when the call that built it returns). Item
// properties: 0 the object (lent handle; the target object for a delete), 1 operation (0
// explanation, 1 create, 2 delete, 3 change), 2 the update, 3 / 4 how many items caused it / it
// caused, 5 top-level, 6 status (0 executable, 1 cancelled, 2 prohibited), 7 write 1 to toggle
// (read: 1 when cancelled by the user), 8 the paired item of the other list (0 none), 9 next in
// display order (the caller's; 0 in every item handed out), 10 the dispatched update when a
// host's override added the item (0 none), 11 a create whose object other runnable updates
// reference, 12 find mark (the caller's), 13 edited text (const char*, 0 none; writing one makes
// it the update's new value).
QVAPI uintptr_t QVUpdateDisplayGetProp(HQVITEM item, int property);
// Writable: 7 (1 toggles), 9, 12, 13 (a text, or 0 to drop the edit); others give 40.
QVAPI KDMRC QVUpdateDisplaySetProp(HQVITEM item, int property, uintptr_t value);
// The index-th item that caused / that was caused by item (0 past the end).
QVAPI HQVITEM QVUpdateDisplayGetParent(QVDISPLAYLIST* list, HQVITEM item, int index);
QVAPI HQVITEM QVUpdateDisplayGetChild(QVDISPLAYLIST* list, HQVITEM item, int index);
// The item's line with markup ("{\b" bold, "{\u" underlined, "\}" end), e.g.
// "{\bUpdate\} Entity 'Client': {\uName\} 'Customer' -> 'Client'".
QVAPI KDMRC QVUpdateDisplayGetDescription(HQVITEM item, char* buffer, int size);
// The property, physical property or feature an update changes ("Members" for member changes);
// returns its length, 0 (and "") for creates, deletes and explanations.
QVAPI int QVUpdateDisplayGetObjectProperty(HQVITEM item, char* buffer, int size);
// A new table ("property", "value", "editable": 0 no, 1 editable text, 2 edited) with the
// object's name, description, text and physical properties and what the update changes; for a
// delete, what goes with the object. 0 for a bad item.
QVAPI HRTM QVUpdateDisplayGetPopupInfo(HQVITEM item);
// A feature (graphical) update.
QVAPI int QVUpdateIsInternal(HQVUPDATE update);
QVAPI int QVUpdateIsInConflict(HQVUPDATE update);
// Paired with an update of the other side, and no update causing it is paired.
QVAPI int QVUpdateIsHighestLevelConverse(HQVUPDATE update);
// The update's object is the subject area, a member or a member's attribute, one of its stored
// displays, or the update changes its members.
QVAPI int QVUpdateIsToSubjectArea(HQVUPDATE update, HQVOBJ subjectArea);
// The script is a side of a two-way script.
QVAPI int QVUpdateScriptIs2WayConflicts(HQVSCRIPT script);
// The script was built to show conflicts only.
QVAPI int QVAbbreviateDisplay(HQVSCRIPT script);
// The review's toggle function: brings statuses, reference marks and conflicts of both lists up
// to date after toggles (second and opposing 0 for a one-script review).
QVAPI void QVScriptToggled(QVDISPLAYLIST* first, HQVSCRIPT script, QVDISPLAYLIST* second,
                           HQVSCRIPT opposing);
// Writes the differences between a working list (work) and the list as read (original): paired
// by id, elements of id 0 are created, missing ones deleted, changed names, descriptions and
// text properties written, after review through callback (0: none) in one transaction. Needs
// the repository's owner or an administrator (38, nothing written). 0 written, 1 declined in
// review, other: the failure.
QVAPI KDMRC QVObjectUpdate(HQVOBJ reserved, HQVOBJ work, HQVOBJ original, QVUPDATECALLBACK callback,
                           int reserved1, int reserved2, int reserved3, int reserved4);
// Shows the differences of two stored models through callback and writes nothing. compare 0:
// one-way (what turns id2 into id1); 1: both against their nearest common ancestor on the
// parent chain (two lists). flags 0x04: conflicts only. 0 or 2 (cancelled in review).
QVAPI KDMRC QVDiagramDiff(uint32_t id1, uint32_t id2, QVUPDATECALLBACK callback, long compare,
                          long flags, long reserved, HWND parent);

// --- Versions and merge options ---------------------------------------------------------------
// Saves a version of the stored unit an object handle names: a copy holding the unit's objects as
// they are stored now, under the unit (type "Snapshot"), read-only when opened. The new version's
// id; 0 when nothing was saved (the message log says why).
QVAPI uint32_t QVDiagramSnapshot(HQVOBJ object, const char* name, const char* description);
// Merge options of the process: per model class the option chosen (1 Take Source, 2 Keep Target,
// 3 Merge Properties; 0 = the class's default), where the result goes (non-zero: the target),
// physical-name compare of entities and attributes, and whether merging is on.
// QVInitMergeOptions reads them from the application's profile section "RQX Merge Options" (the
// class id in decimal, "Use Physical Name Compare", "Result Is Target") and switches merging on.
QVAPI void QVInitMergeOptions(CWinApp* application);
// A new table ("Class_Id", "Class_Label", "Merge_Option_Id", "Merge_Option_Name", "Is_Default")
// of the current repository; 0 without one.
QVAPI HRTM QVGetMergeOptionInfo(void);
QVAPI void QVSetCurrentMergeOption(unsigned short classId, int option);
QVAPI int QVGetCurrentMergeOption(unsigned short classId); // the option in force
QVAPI void QVSetMergeResultDestination(int target);
QVAPI int QVGetMergeResultDestination(void);
QVAPI void QVSetUsePhysicalNameCompare(int on);
QVAPI int QVUsePhysicalNameCompare(void);
QVAPI void QVSetMerging(int on);
QVAPI int QVIsMerging(void);

// --- Trace ------------------------------------------------------------------------------------
// With this session's flag or the flag of all sessions on, every open, close, lock, unlock and
// write adds a trace row. QVTraceStatus gives the number of rows and the local times of the first
// and last (zeroed when none); each flag is switched when passed as 0 or 1 and only read when -1,
// and holds the state afterwards.
QVAPI KDMRC QVTraceStatus(HQVOBJ repository, unsigned long* count, struct tm* first,
                          struct tm* last, short* thisSession, short* allSessions);
// Switches this session's flag.
QVAPI KDMRC QVObjectEnableValidation(int on);
// The trace archive file (289-byte header, then the entries): 0 with the header copied when the
// file is a sound archive of this repository, 64 when it is missing, 36 otherwise (the message log
// says why: too short, not an archive, damaged, another repository's).
QVAPI KDMRC QVArchiveStatus(HQVOBJ repository, const char* path, char* header289);
// Appends every trace row to the archive file (made when missing), rewrites its header through a
// temporary file and a rename, then deletes the archived rows.
QVAPI KDMRC QVTraceArchive(HQVOBJ repository, const char* path);
// Deletes the trace rows except those of objects that have locks or accesses.
QVAPI KDMRC QVTracePurge(HQVOBJ repository);

// --- Messages and settings --------------------------------------------------------------------
// Message n of the process's message log (numbered from 1); NULL when none.
QVAPI const char* QVGetMessageText(int n);
QVAPI int QVGetMessageCount(void);
// "rqx.ini" in the platform's profile directory.
QVAPI const char* QVGetIniFileName(void);

// --- C++ extras -------------------------------------------------------------------------------
// The owner login of the repository, the logged user's name (64-byte buffers).
SUITE_EXPORT KDMRC GetQuorvantOwner(HQVOBJ repository, char* buffer);
SUITE_EXPORT KDMRC GetCurrentLoggedUser(HQVOBJ repository, char* buffer);
// PostgreSQL (174): grants the repository's usage to the role and notes it in the master.
SUITE_EXPORT KDMRC SetQuorvantRoleName(HQVOBJ repository, const char* role);

// ==============================================================================================
// Declarations added by the repository UI library's builders go below this line, in a clearly
// commented block each.
// ==============================================================================================
