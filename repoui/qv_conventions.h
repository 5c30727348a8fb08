// What the repository dialogs share when they call the object-model library and the report
// browser: access modes, open modes and flags, result codes, and the helpers that give handles
// and row tables back in the right order.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "outside/browselib/browselib.h"
#include "rowtable/rowtable.h"

// ---- Access modes, passed between the dialogs and the host (16-bit) -------------------------
#define QVACCESS_READONLY 1 // read-only
#define QVACCESS_UNLOCKED 2 // open without a lock
#define QVACCESS_LOCKED 3   // locked by this session

// The open dialogs' flags for the three access modes.
#define QVOPENFLAG_READONLY 1
#define QVOPENFLAG_UNLOCKED 2
#define QVOPENFLAG_LOCKED 130

// ---- Open modes of QVObjectOpen that the dialogs use -----------------------------------------
#define QVOPEN_CONTENTS (QV_OPEN_CONTENTS | QV_OPEN_READWRITE)  // 0x42
#define QVOPEN_CONTENTS_LOCKED (QV_OPEN_LOCK | QVOPEN_CONTENTS) // 0x142
#define QVOPEN_LOCKED (QV_OPEN_LOCK | QV_OPEN_READWRITE)        // 0x102
#define QVOPEN_HEADER_LOCKED (QV_OPEN_LOCK | QV_OPEN_HEADER)    // 0x120
#define QVOPEN_PLAIN QV_OPEN_READWRITE                          // 2

// ---- KDMRC values produced in the repository client ------------------------------------------
// (7, 20, 69, 70, 71, 72, 74 and 78 are the server access's: dbserver/serverproc.h.)
#define KDMRC_OK 0
#define KDMRC_DECLINED 1         // the user declined
#define KDMRC_NO_REPOSITORY 8    // no repository found at connect
#define KDMRC_SESSION_FAILED 10  // the host's application session failed to start
#define KDMRC_NOT_USABLE 36      // object not found or not usable
#define KDMRC_START_CANCELLED 55 // the user cancelled during start-up

// The update callback's results.
#define KDMURC_APPLY 0
#define KDMURC_CANCEL 2

// Any class, for CQVObject::Deref.
#define QVDEREF_ANY_CLASS 0xFFFF

// ---- Giving handles back -----------------------------------------------------------------------
// An object handle this code allocated, created or opened: closed, then dropped, then reset to
// 0. Nothing happens for 0. Lent handles (list elements, display items) are never given here.
SUITE_EXPORT void QVReleaseObject(HQVOBJ& handle);
// An iterator: dropped only, then reset to 0.
SUITE_EXPORT void QVReleaseIterator(HQVOBJ& iterator);
// A row table that this code owns: deleted, then reset to 0.
SUITE_EXPORT void QVReleaseTable(HRTM& table);

// Owns an object handle for a scope: closes and drops it at the end unless released.
class SUITE_EXPORT CQVObjectHolder {
  public:
    explicit CQVObjectHolder(HQVOBJ handle = 0) : m_hObject(handle) {}
    ~CQVObjectHolder() { QVReleaseObject(m_hObject); }
    CQVObjectHolder(const CQVObjectHolder&) = delete;
    CQVObjectHolder& operator=(const CQVObjectHolder&) = delete;

    HQVOBJ Get() const { return m_hObject; }
    HQVOBJ* Out() {
        QVReleaseObject(m_hObject);
        return &m_hObject;
    }
    // Hands the handle to the caller, who releases it.
    HQVOBJ Release() {
        const HQVOBJ handle = m_hObject;
        m_hObject = 0;
        return handle;
    }

  private:
    HQVOBJ m_hObject;
};

// Owns a row table for a scope: deleted at the end unless handed on.
class SUITE_EXPORT CRtmHolder {
  public:
    explicit CRtmHolder(HRTM table = 0) : m_hTable(table & 0xFFFF) {}
    ~CRtmHolder() { QVReleaseTable(m_hTable); }
    CRtmHolder(const CRtmHolder&) = delete;
    CRtmHolder& operator=(const CRtmHolder&) = delete;

    HRTM Get() const { return m_hTable; }
    void Reset(HRTM table) {
        QVReleaseTable(m_hTable);
        m_hTable = table & 0xFFFF;
    }
    // Hands the table on (to the caller or to the report browser, which then owns it).
    HRTM Release() {
        const HRTM table = m_hTable;
        m_hTable = 0;
        return table;
    }

  private:
    HRTM m_hTable;
};
