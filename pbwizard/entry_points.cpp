// The exported functions: the two list functions of the host, and the compile and size
// functions the wizard's pages call with an open session.
#include <memory>
#include <new>

#include "pbwizard/combo_fill.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/orca_session.h"
#include "pbwizard/pbwizard.h"
#include "pbwizard/resource_ids.h"
#include "platform/mfc/mfc.h"
#include "platform/win/fileops.h"

namespace {

bool IsEmpty(const char* text) {
    return !text || !*text;
}

// The window's text (at most 99 characters) before it is emptied.
CString RememberText(HWND window, int* length) {
    // Starts out empty, so the result is a valid string even when the window yields no text.
    char buffer[100] = "";
    *length = GetWindowTextA(window, buffer, sizeof buffer);
    if (*length < 0) *length = 0;
    return CString(buffer);
}

} // namespace

extern "C" int WINAPI ListDataWindowsInPBL(const char* library, HWND comboBox, int comboFlag,
                                           WORD release) {
    if (IsEmpty(library)) return 0;
    int length = 0;
    // Taken before the reset, because CB_RESETCONTENT also clears the edit field of a combo box.
    const CString text = RememberText(comboBox, &length);
    SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
    int result = 0;
    // Without a session the list stays empty and the result 0, but the text is still handed to
    // RestoreComboText. A library file that does not exist yet is created while it is made the
    // session's target.
    if (COrcaSession* session = GetOrcaSession(library, release)) {
        // The session is shared between calls and keeps its entry type; ListEntries filters the
        // directory by it.
        session->SetEntryType(PBORCA_DATAWINDOW);
        result = session->ListEntries(comboBox, comboFlag);
    }
    RestoreComboText(comboBox, text, length);
    return result;
}

extern "C" int WINAPI ListColumnsInDataWindow(const char* library, const char* entryName,
                                              HWND comboBox, int comboFlag, WORD release) {
    if (IsEmpty(library) || IsEmpty(entryName)) return 0;
    int length = 0;
    const CString text = RememberText(comboBox, &length);
    SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
    int result = 0;
    if (COrcaSession* session = GetOrcaSession(library, release)) {
        session->SetEntryType(PBORCA_DATAWINDOW);
        long size = 0;
        // The size is the larger of the entry's object and source sizes, so the buffer made from
        // it has room for either.
        if (!session->GetEntrySize(entryName, &size)) return 0;
        // The buffer holds the whole source, whatever its size, and its terminating zero.
        const long bufferSize = (size > 0 ? size : 0) + 1;
        // A failed allocation gives null instead of an exception, and the result stays 0.
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(bufferSize)]());
        if (buffer && session->ExportEntry(entryName, buffer.get(), bufferSize)) {
            // For a size of 2000 the buffer has 2001 bytes and this sets index 2000, so the parser
            // finds an end even if the export fills the buffer.
            buffer[static_cast<size_t>(bufferSize) - 1] = 0;
            ParseColumnNames(buffer.get(), comboBox, comboFlag);
            result = 1;
        }
    }
    RestoreComboText(comboBox, text, length);
    return result;
}

int WINAPI CompileDWSyntax(const char* library, const char* entryName, const char* comment,
                           const char* source, long length, COrcaSession* session) {
    // The file that GetOrcaSession names as the application library. ImportAndCompile needs it, so
    // its absence is reported here, where the user can be told the reason. OF_EXIST only tests for
    // the file and leaves no handle open.
    if (OpenFile("DADIVIZI.DOZ", nullptr, OF_EXIST) == HFILE_ERROR) {
        const CString text = pbwizard::LibraryText(IDS_NO_APPLICATION_LIBRARY);
        const CString caption = pbwizard::LibraryText(IDS_GENERATION_ERROR);
        MessageBoxA(nullptr, text, caption, MB_OK);
        return 0;
    }
    // The library name is only tested for being empty: the entry goes into the session's current
    // target library.
    if (IsEmpty(library) || !session) return 0;
    session->SetEntryType(PBORCA_DATAWINDOW);
    return session->ImportAndCompile(entryName, comment, source, length) ? 1 : 0;
}

int WINAPI GetDataWindowSize(const char* library, const char* entryName, long* size,
                             COrcaSession* session) {
    if (IsEmpty(library) || !session) return 0;
    session->SetEntryType(PBORCA_DATAWINDOW);
    // Writes the size only on success; like the import above, it looks in the session's current
    // target library.
    return session->GetEntrySize(entryName, size);
}
