// The library session over the interface's module of one release.
#include "pbwizard/orca_session.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pbwizard/library_texts.h"
#include "pbwizard/resource_ids.h"
#include "platform/mfc/mfc.h"
#include "platform/win/fileops.h"
#include "platform/win/module.h"

namespace {

// The lengths the interface's working buffers hold.
constexpr size_t kMaxPath = 259;
constexpr size_t kMaxEntryName = 63;
// With its terminating zero this fills the 256 bytes of szComments.
constexpr size_t kMaxComment = 255;
// How much of the caller's comment follows the stamp.
constexpr size_t kStampedCommentLength = 215;

// Also false for null, so callers need no separate null check.
bool Fits(const char* text, size_t maximum) {
    return text && std::strlen(text) <= maximum;
}

// Null becomes an empty string, so the result is never null. The caller owns it and frees it with
// delete[].
char* Copy(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = new char[length + 1];
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// Where the directory callback adds the names.
struct DirectoryTarget {
    HWND window;
    // Entries of other types are skipped.
    int entryType;
    // Nonzero when the window is a combo box, zero for a list box; the two take different messages
    // for adding a string.
    int comboFlag;
};

// Runs once per directory entry, inside the PBORCA_LibraryDirectory call of ListEntries.
void WINAPI OnDirectoryEntry(PBORCA_DIRENTRY* entry, LPVOID userData) {
    const auto* target = static_cast<const DirectoryTarget*>(userData);
    if (!entry || !target || entry->otEntryType != target->entryType || !entry->lpszEntryName)
        return;
    char name[kMaxEntryName + 1];
    std::strncpy(name, entry->lpszEntryName, kMaxEntryName);
    // strncpy writes no terminating zero when the name has 63 characters or more.
    name[kMaxEntryName] = 0;
    SendMessageA(target->window, target->comboFlag ? CB_ADDSTRING : LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(name));
}

// Shows one message box per error, and the compile goes on only after the user has closed it.
void WINAPI OnCompileError(PBORCA_COMPERR* error, LPVOID) {
    if (!error) return;
    CString text =
        pbwizard::FormatLibraryText(IDS_COMPILE_ERROR, static_cast<int>(error->iLineNumber),
                                    static_cast<int>(error->iColumnNumber),
                                    error->lpszMessageNumber ? error->lpszMessageNumber : "",
                                    error->lpszMessageText ? error->lpszMessageText : "");
    text += '\n';
    const CString caption = pbwizard::LibraryText(IDS_COMPILE_ERROR_CAPTION);
    MessageBoxA(nullptr, text, caption, MB_ICONEXCLAMATION | MB_OK);
}

// The sessions opened in this process: the last is the held one. None is ever closed; those of
// an earlier release stay open, unused, until the process ends.
std::vector<std::unique_ptr<COrcaSession>>& Sessions() {
    // The vector may move its elements as it grows, but the sessions stay at their addresses, so
    // pointers handed out earlier remain valid.
    static std::vector<std::unique_ptr<COrcaSession>> sessions;
    return sessions;
}
// Does not own the session: it is null or points to one owned by Sessions().
COrcaSession* g_pHeldSession = nullptr;

} // namespace

// Both library paths are copied, so the caller's strings need not outlive the call. The
// application name is a literal, which is why the destructor does not free it. Nothing is loaded
// until Open.
COrcaSession::COrcaSession(const char* targetLibrary, WORD release, const char* applicationLibrary)
    : m_pszApplicationLibrary(Copy(applicationLibrary)), m_pszApplicationName("kadmoapp"),
      m_pszTargetLibrary(Copy(targetLibrary)), m_nRelease(release) {}

COrcaSession::~COrcaSession() {
    delete[] m_pszApplicationLibrary;
    delete[] m_pszTargetLibrary;
}

// Null when the module is not loaded or lacks the function; callers test the result before they
// use it.
FARPROC COrcaSession::Bind(const char* function) const {
    return m_hOrca ? GetProcAddress(m_hOrca, function) : nullptr;
}

// Loads the module of the release, opens the session and makes the target library ready, in that
// order, since each step needs the one before. Returns 1 only when the last step succeeds.
int COrcaSession::Open() {
    if (m_hSession != 0) {
        const CString text = pbwizard::LibraryText(IDS_SESSION_ALREADY_OPEN);
        MessageBoxA(nullptr, text, nullptr, MB_TASKMODAL);
        return 0;
    }
    // Any release other than 5 and 6 uses the module of release 4.
    const UINT nameId = m_nRelease == 5   ? IDS_ORCA_MODULE_5
                        : m_nRelease == 6 ? IDS_ORCA_MODULE_6
                                          : IDS_ORCA_MODULE_4;
    const CString moduleName = pbwizard::LibraryText(nameId);
    m_hOrca = LoadLibraryA(moduleName);
    if (!m_hOrca) {
        // The text comes from this library's own table, whatever else the chain holds.
        CString text = pbwizard::LibraryText(IDS_ORCA_NOT_LOADED);
        text.Replace("%1", moduleName);
        AfxMessageBox(text, MB_OK);
        return 0;
    }
    // If the function is missing or returns 0, m_hSession stays 0 and MakeTargetLibrary, reached
    // through SetLibrary, reports the failure.
    if (auto open = reinterpret_cast<PBORCA_SESSIONOPEN>(Bind("PBORCA_SessionOpen")))
        m_hSession = open();
    return SetLibrary(m_pszTargetLibrary, 0);
}

// With the compare flag the path replaces the target when it differs. Without it the path is only
// checked for length and the present target is made ready, which is how Open uses it.
int COrcaSession::SetLibrary(const char* path, int compareFlag) {
    if (!Fits(path, kMaxPath)) return 0;
    if (compareFlag) {
        // The comparison is case-sensitive: the same path in other letter case counts as a new
        // target, which costs only another check of the file.
        if (std::strcmp(path, m_pszTargetLibrary) == 0) return 1;
        // A library that cannot be made the target leaves the previous one in place, so that
        // asking for it again fails again instead of finding it already set.
        char* previous = m_pszTargetLibrary;
        // The new path must be in place first, because MakeTargetLibrary works on the member.
        m_pszTargetLibrary = Copy(path);
        if (!MakeTargetLibrary()) {
            delete[] m_pszTargetLibrary;
            m_pszTargetLibrary = previous;
            return 0;
        }
        delete[] previous;
        return 1;
    }
    return MakeTargetLibrary();
}

int COrcaSession::MakeTargetLibrary() {
    if (m_hSession == 0) return 0;
    // An existing file is taken as it is; only a missing one is created.
    if (OpenFile(m_pszTargetLibrary, nullptr, OF_EXIST) != HFILE_ERROR) return 1;
    auto create = reinterpret_cast<PBORCA_LIBRARYCREATE>(Bind("PBORCA_LibraryCreate"));
    if (!create) return 1;
    const CString comment = pbwizard::LibraryText(IDS_LIBRARY_COMMENT);
    return create(m_hSession, m_pszTargetLibrary, comment) == 0 ? 1 : 0;
}

int COrcaSession::SetLibraryList() {
    auto setList =
        reinterpret_cast<PBORCA_SESSIONSETLIBRARYLIST>(Bind("PBORCA_SessionSetLibraryList"));
    if (!setList) return 0;
    // The application library comes first and the target second. The interface takes non-const
    // strings, hence the char* members.
    LPSTR names[2] = {m_pszApplicationLibrary, m_pszTargetLibrary};
    const int result = setList(m_hSession, names, 2);
    // Both 0 and -2 count as success, here and in SetCurrentApplication.
    return result == 0 || result == -2 ? 1 : 0;
}

// Needs the library list set beforehand, as the application's library has to be on it.
int COrcaSession::SetCurrentApplication() {
    auto setApplication =
        reinterpret_cast<PBORCA_SESSIONSETCURRENTAPPL>(Bind("PBORCA_SessionSetCurrentAppl"));
    if (!setApplication) return 0;
    const int result = setApplication(m_hSession, m_pszApplicationLibrary, m_pszApplicationName);
    return result == 0 || result == -2 ? 1 : 0;
}

// Adds the names of the entries of the type last given to SetEntryType. The window is not emptied
// first; that is up to the caller.
int COrcaSession::ListEntries(HWND window, int comboFlag) {
    auto directory = reinterpret_cast<PBORCA_LIBRARYDIRECTORY>(Bind("PBORCA_LibraryDirectory"));
    if (!directory) return 0;
    char comment[kMaxComment + 1] = "";
    // May live on the stack, because the callback runs only while the directory call does.
    DirectoryTarget target{window, m_nEntryType, comboFlag};
    return directory(m_hSession, m_pszTargetLibrary, comment, static_cast<int>(kMaxComment),
                     OnDirectoryEntry, &target) == 0
               ? 1
               : 0;
}

// Gives the larger of the two recorded sizes: an object of 5000 bytes with a source of 8000 gives
// 8000. On failure the caller's variable is left untouched.
int COrcaSession::GetEntrySize(const char* entryName, long* size) {
    if (!Fits(entryName, kMaxEntryName) || !size) return 0;
    auto information =
        reinterpret_cast<PBORCA_LIBRARYENTRYINFORMATION>(Bind("PBORCA_LibraryEntryInformation"));
    if (!information) return 0;
    PBORCA_ENTRYINFO record{};
    if (information(m_hSession, m_pszTargetLibrary, entryName, m_nEntryType, &record) != 0)
        return 0;
    *size = record.lObjectSize > record.lSourceSize ? record.lObjectSize : record.lSourceSize;
    return 1;
}

// The maximum length does not count the terminating zero: a maximum of 40 needs a buffer of 41
// bytes. A longer comment is refused, not cut, and the buffer is then unchanged.
int COrcaSession::GetEntryComment(const char* entryName, char* buffer, int maximumLength) {
    if (!Fits(entryName, kMaxEntryName) || !buffer || maximumLength < 0) return 0;
    auto information =
        reinterpret_cast<PBORCA_LIBRARYENTRYINFORMATION>(Bind("PBORCA_LibraryEntryInformation"));
    if (!information) return 0;
    PBORCA_ENTRYINFO record{};
    if (information(m_hSession, m_pszTargetLibrary, entryName, m_nEntryType, &record) != 0)
        return 0;
    // Ends the text within the record even if the interface filled all 256 bytes.
    record.szComments[sizeof record.szComments - 1] = 0;
    const size_t length = std::strlen(record.szComments);
    if (length > static_cast<size_t>(maximumLength)) return 0;
    std::memcpy(buffer, record.szComments, length + 1);
    return 1;
}

int COrcaSession::ExportEntry(const char* entryName, char* buffer, long bufferSize) {
    if (!Fits(entryName, kMaxEntryName) || !buffer) return 0;
    auto exportEntry =
        reinterpret_cast<PBORCA_LIBRARYENTRYEXPORT>(Bind("PBORCA_LibraryEntryExport"));
    if (!exportEntry) return 0;
    return exportEntry(m_hSession, m_pszTargetLibrary, entryName, m_nEntryType, buffer,
                       static_cast<LONG>(bufferSize)) == 0
               ? 1
               : 0;
}

int COrcaSession::ImportAndCompile(const char* entryName, const char* comment, const char* source,
                                   long sourceLength) {
    if (!Fits(entryName, kMaxEntryName) || !Fits(comment ? comment : "", kMaxComment) || !source ||
        sourceLength < 0)
        return 0;
    // Set again for every compile, since SetLibrary may have changed the target since the last
    // one. The list must come before the application.
    if (!SetLibraryList()) return 0;
    if (!SetCurrentApplication()) return 0;
    // Cutting the comment to 215 characters leaves 40 of the 255 for the stamp.
    const CString stamped =
        pbwizard::LibraryText(IDS_ENTRY_STAMP) +
        CString(comment ? comment : "").Left(static_cast<int>(kStampedCommentLength));
    auto compile = reinterpret_cast<PBORCA_COMPILEENTRYIMPORT>(Bind("PBORCA_CompileEntryImport"));
    if (!compile) return 0;
    // The copy is zero-filled and five bytes longer than the source, so it ends in zeros even when
    // the source has no terminator. The length passed on does not count them.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<size_t>(sourceLength) + 5]());
    if (!copy) return 0;
    std::memcpy(copy.get(), source, static_cast<size_t>(sourceLength));
    return compile(m_hSession, m_pszTargetLibrary, entryName, m_nEntryType, stamped, copy.get(),
                   static_cast<LONG>(sourceLength), OnCompileError, nullptr) == 0
               ? 1
               : 0;
}

// Hands out the held session when its release matches, moving it to the given library, and
// otherwise opens a new one. The caller must not delete the result, and a later call may point the
// same session at another library.
COrcaSession* GetOrcaSession(const char* library, WORD release) {
    if (!library) return nullptr;
    // If the library cannot be set the caller gets null, but the session stays held with its
    // previous target.
    if (g_pHeldSession && g_pHeldSession->GetRelease() == release)
        return g_pHeldSession->SetLibrary(library, 1) ? g_pHeldSession : nullptr;
    auto session = std::make_unique<COrcaSession>(library, release, "dadivizi.doz");
    if (!session->Open()) {
        // The failed session is destroyed on return. The one held before stays in Sessions() but
        // is no longer handed out, so the next call opens a new session whatever its release.
        g_pHeldSession = nullptr;
        return nullptr;
    }
    // Taken before the move, which empties the local pointer but leaves the session where it is.
    g_pHeldSession = session.get();
    Sessions().push_back(std::move(session));
    return g_pHeldSession;
}
