// A session of the report painter's library interface on one release: the interface's module
// loaded by name, the session opened, the target library (created when missing) and the
// application library, and the few library operations the wizard needs. The library holds one
// session for the process (GetOrcaSession) and never closes it; a request of another release
// opens a new one.
//
// Texts that do not fit the interface (a library path of 260 characters or more, an entry name
// of 64 or more, a comment of 256 or more) are refused with 0 before any call.
#pragma once

#include "pbwizard/orca_interface.h"
#include "platform/win/types.h"

class SUITE_EXPORT COrcaSession {
  public:
    COrcaSession(const char* targetLibrary, WORD release, const char* applicationLibrary);
    virtual ~COrcaSession();
    COrcaSession(const COrcaSession&) = delete;
    COrcaSession& operator=(const COrcaSession&) = delete;

    // Every operation answers 1 for success and 0 for failure.
    virtual void SetEntryType(int type) { m_nEntryType = type; }
    // Adds the names of the target library's entries of the entry type to the window.
    virtual int ListEntries(HWND window, int comboFlag);
    // The larger of the entry's object and source sizes.
    virtual int GetEntrySize(const char* entryName, long* size);
    virtual int GetEntryComment(const char* entryName, char* buffer, int maximumLength);
    // The entry's source into the buffer.
    virtual int ExportEntry(const char* entryName, char* buffer, long bufferSize);
    // Imports the source as the entry, with the comment after the wizard's stamp, and compiles
    // it; each compile error is shown in a message box.
    virtual int ImportAndCompile(const char* entryName, const char* comment, const char* source,
                                 long sourceLength);
    // Loads the release's module and opens the session on the target library.
    virtual int Open();
    virtual int Close() { return 1; }
    // Makes the path the target library (with the compare flag, only when it differs), creating
    // the library file when it does not exist.
    virtual int SetLibrary(const char* path, int compareFlag);
    virtual int SetCurrentApplication();
    virtual int SetLibraryList();

    WORD GetRelease() const { return m_nRelease; }
    const char* GetTargetLibrary() const { return m_pszTargetLibrary; }
    HMODULE GetModule() const { return m_hOrca; }

  private:
    // Creates the target library when its file does not exist: 1 when it exists afterwards.
    int MakeTargetLibrary();
    FARPROC Bind(const char* function) const;

    HPBORCA m_hSession = 0;
    char* m_pszApplicationLibrary;
    const char* m_pszApplicationName;
    char* m_pszTargetLibrary;
    int m_nEntryType = 0;
    WORD m_nRelease;
    HMODULE m_hOrca = nullptr;
};

// The held session on the library for the release: the held one when its release matches (its
// target switched to the library), else a new one that is opened and held. Null when the
// interface's module does not load, the session does not open, or the library cannot be made
// the target.
SUITE_EXPORT COrcaSession* GetOrcaSession(const char* library, WORD release);
