// Shared types of the repository's object-model library: result codes, handles, open modes, the
// callback types of the C API, the factory context and the query work area.
#pragma once

#include <stdint.h>

#include "platform/mfc/cstring.h"
#include "platform/win/types.h"
#include "rowtable/rowtable.h"

#define QVAPI extern "C" SUITE_EXPORT

// Result of the repository operations (the same type dbserver uses).
typedef long KDMRC;
// Result of the update callback: 0 apply, 2 cancel.
typedef long KDMURC;

// KDMRC values of the library (dbserver's 69-78 pass through unchanged).
enum QvResult {
    QV_OK = 0,
    QV_DECLINED = 1,         // declined by the user
    QV_CANCELLED_REVIEW = 2, // cancelled in review
    QV_DB_NOT_OPENED = 7,    // database not opened
    QV_NO_REPOSITORY = 8,    // no repository
    QV_UNREADABLE = 34,      // object properties unreadable
    QV_NOT_FOUND = 36,       // not found or not usable
    QV_LOCKED = 37,          // locked or used by another session
    QV_NO_PERMISSION = 38,   // no permission
    QV_NAME_EXISTS = 39,     // name exists
    QV_BAD_HANDLE = 40,      // bad handle or argument
    QV_NOT_CONNECTED = 41,   // not connected or no session
    QV_NEEDS_UPDATE = 42,    // the repository needs ServerUpdate
    QV_STALE = 44,           // stale or read-only
    QV_CANCELLED_START = 55, // cancelled at start-up
    QV_FILE_MISSING = 64,    // file missing
    QV_CANNOT_CONNECT = 70,  // cannot initialise or connect (dbserver)
};

// What a server's error says (QVLastServerError).
#define QV_SERVER_BUSY 1   // the server stayed busy: another program held what was needed
#define QV_SERVER_DENIED 2 // the login lacks the rights

// A C API handle: 0x80000000 | generation << 20 | index. Never 0, never an object id.
typedef uint32_t HQVOBJ;
typedef uint32_t HQVSCRIPT; // an update script
typedef uint32_t HQVUPDATE; // an update
typedef uint32_t HQVITEM;   // an update-display item
#define QV_HANDLE_BIT 0x80000000u

// Open modes of QVObjectOpen and CQVObject::ServerOpen.
#define QV_OPEN_READONLY 0x01  // access 1
#define QV_OPEN_READWRITE 0x02 // access 2 (the default)
#define QV_OPEN_MODIFIED 0x08  // modified objects only
#define QV_OPEN_RESUME 0x10    // keep the access this session records
#define QV_OPEN_HEADER 0x20    // header only
#define QV_OPEN_CONTENTS 0x40  // with contents: list elements, library units, unit objects
#define QV_OPEN_LOCK 0x100     // lock "Edit" (access 3)

// Access modes (qv_access.access_mode, QVObjectAccessMode).
#define QV_ACCESS_NONE 0
#define QV_ACCESS_READONLY 1
#define QV_ACCESS_READWRITE 2
#define QV_ACCESS_LOCKED 3

// The lock kind taken by QVObjectCreate and by an open with QV_OPEN_LOCK.
#define QV_LOCK_EDIT "Edit"

// Property value types of QVPropertyGet/Set and CQVObject::Get/SetProperty.
#define QV_PROP_NUMBER 1
#define QV_PROP_TEXT 2
#define QV_PROP_TEXTPTR 6 // a library-owned text pointer (reading only)

// Iteration kinds of QVIteratorCreate and CQVObject::GetIterator.
#define QV_ITER_CONTENTS 0
#define QV_ITER_ELEMENTS 1
#define QV_ITER_MODEL 2

// Fixed class ids of the catalogue.
#define QV_CLASS_REPOSITORY 1
#define QV_CLASS_LIBRARY 2
#define QV_CLASS_DIAGRAM 3
#define QV_CLASS_SUBJECT_AREA 4
#define QV_CLASS_ENTITY 5
#define QV_CLASS_ATTRIBUTE 6
#define QV_CLASS_STORED_DISPLAY 7
#define QV_CLASS_RELATIONSHIP 8
#define QV_CLASS_DOMAIN 9
#define QV_CLASS_USER 10
#define QV_CLASS_PROFILE 11
#define QV_CLASS_PERM_OBJECT 12
#define QV_CLASS_LIST_REPOSITORIES 20
#define QV_CLASS_LIST_USERS 21
#define QV_CLASS_LIST_PROFILES 22
#define QV_CLASS_LIST_PERM_OBJECTS 23
#define QV_CLASS_LIST_LIBRARIES 24
#define QV_CLASS_ANY 0xFFFF
#define QV_FIRST_PLUGIN_CLASS 256

// Status callback of QVStartup: progress texts.
typedef void (*QVSTATUSPROC)(const char* text);
// Master-database callback of QVStartup: fills buffer (QV_MASTER_BUFFER bytes) and returns 1, or
// returns 0 when the user cancelled.
typedef int (*QVMASTERDBPROC)(char* buffer);
#define QV_MASTER_BUFFER 256
// Parameter lookup of QVQueryExecute: (unused, "%Name", buffer, buffer size) → 1 when the value
// was copied with its terminator, 0 when unknown or too long.
typedef int (*QVPARAMLOOKUP)(void* reserved, const char* name, char* buffer, int size);

// A display list of update-display items: library-owned, valid until the call that built it
// returns.
typedef struct QVDISPLAYLIST {
    uint32_t nCount;
    const uint32_t* pItems;
} QVDISPLAYLIST;

// The toggle function of the review and the update callback.
typedef void (*QVTOGGLEPROC)(QVDISPLAYLIST* first, HQVSCRIPT script, QVDISPLAYLIST* second,
                             HQVSCRIPT opposing);
typedef KDMURC (*QVUPDATECALLBACK)(HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second,
                                   HQVSCRIPT script, HQVSCRIPT opposing, void* appCallback,
                                   const char* title, int reserved, unsigned short cancelFlags,
                                   int dependentsExist, int namesExist, QVTOGGLEPROC toggled);

// What names an object before it is loaded: a factory creation, a map row, a unit to open.
class SUITE_EXPORT CQVFactoryContext {
  public:
    CQVFactoryContext();
    CQVFactoryContext(unsigned short classId, const char* name, uint32_t id);
    virtual ~CQVFactoryContext();
    void Clear();

    CString m_strName;
    unsigned short m_nClassId;
    uint32_t m_nId;
    uint32_t m_nSubjectAreaId;
    int m_bArchive;
    uint32_t m_nParentId;
    unsigned short m_nParentRel;
};

class CQVObject;
class CQVPersistenceUnit;
class CMapPtrToPtr;

// The work area of a unit query, zeroed by the caller before each query.
typedef struct OBJECT_OPEN_WORKAREA {
    CQVPersistenceUnit* pUnit;
    CMapPtrToPtr* pIdMap; // id → object
    int bModifiedOnly;
    CMapPtrToPtr* pSecondMap; // objects made by this query (optional)
    int nRelationshipCol;     // index of "Relationship_Id"
    int nHiddenCol;
    CQVObject* pLastObject; // the object made from the last row
    long nRows;
} OBJECT_OPEN_WORKAREA;
