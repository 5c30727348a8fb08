// CQVBaseApp: start-up and shut-down, fonts, pictures, the repository list and look-ups, the
// named query with parameters, the locked-model list and the message filter.
#include "repoui/qv_base_app.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "objmodel/qvapi.h"
#include "platform/win/module.h"
#include "platform/win/windows.h"
#include "repoui/resource_ids.h"
#include "uibase/utility.h"

// Keeps the application-wide state that the repository dialogs share: pictures, fonts, the
// connection strings, the repository list and the parameters of a running query. The host calls
// QVInitInstance before anything draws a picture, and QVExitInstance ends the session, the list
// and the connection in that order. Look-ups such as FindDiagram go through QueryExecute, which
// parks its parameters in m_hQueryParams; the object-model library then calls back into the static
// QueryParameterLookup, which finds the same table through QVGetBaseApp. Status texts pass through
// ShowStatus, which tries MessageFilter during an extended process and otherwise falls back to
// DisplayStatus.
BEGIN_MESSAGE_MAP(CQVBaseApp, CHNBaseApp)
END_MESSAGE_MAP()

namespace {

// The pictures in member order with their resource ids; the first picture of a "Query" diagram
// has its own picture here.
struct PictureSlot {
    // A pointer to member names the field without an object, so the table can be constant;
    // QVInitInstance applies it to the running application with this->*.
    CBitmap CQVBaseApp::*member;
    UINT id;
};
// QVInitInstance loads only what is listed here, so a CBitmap member added to the class stays
// without a picture until it gets a row. Each row pairs its member and id itself, so the order of
// the rows has no effect on loading.
constexpr PictureSlot kPictures[] = {
    {&CQVBaseApp::m_bmpLibrary, IDB_QV_LIBRARY},
    {&CQVBaseApp::m_bmpDiagram, IDB_QV_DIAGRAM},
    {&CQVBaseApp::m_bmpTemplate, IDB_QV_TEMPLATE},
    {&CQVBaseApp::m_bmpArchivedSnapshot, IDB_QV_ARCHIVED_SNAPSHOT},
    {&CQVBaseApp::m_bmpActiveDiagram, IDB_QV_ACTIVE},
    {&CQVBaseApp::m_bmpLayoutDiagram, IDB_QV_LAYOUT},
    {&CQVBaseApp::m_bmpQueryDiagram, IDB_QV_QUERY},
    {&CQVBaseApp::m_bmpSnapshot, IDB_QV_SNAPSHOT},
    {&CQVBaseApp::m_bmpPhysicalDiagram, IDB_QV_PHYSICAL},
    {&CQVBaseApp::m_bmpStoredDisplay, IDB_QV_STORED_DISPLAY},
    {&CQVBaseApp::m_bmpLockedBySession, IDB_QV_LOCKED_SESSION},
    {&CQVBaseApp::m_bmpLockedByOther, IDB_QV_LOCKED_OTHER},
    {&CQVBaseApp::m_bmpOpenedWithoutLock, IDB_QV_UNLOCKED},
    {&CQVBaseApp::m_bmpReadOnly, IDB_QV_READONLY},
    {&CQVBaseApp::m_bmpOtherMapRow, IDB_QV_OTHER_ROW},
    {&CQVBaseApp::m_bmpSecondUnknown, IDB_QV_SECOND_UNKNOWN},
    {&CQVBaseApp::m_bmpSecondActive, IDB_QV_SECOND_ACTIVE},
    {&CQVBaseApp::m_bmpSecondLayout, IDB_QV_SECOND_LAYOUT},
    {&CQVBaseApp::m_bmpSecondQuery, IDB_QV_SECOND_QUERY},
    {&CQVBaseApp::m_bmpSecondSnapshot, IDB_QV_SECOND_SNAPSHOT},
    {&CQVBaseApp::m_bmpSecondPhysical, IDB_QV_SECOND_PHYSICAL},
    {&CQVBaseApp::m_bmpSecondStoredDisplay, IDB_QV_SECOND_STORED_DISPLAY},
    {&CQVBaseApp::m_bmpSecondLocked, IDB_QV_SECOND_LOCKED},
    {&CQVBaseApp::m_bmpSecondWithoutLock, IDB_QV_SECOND_UNLOCKED},
    {&CQVBaseApp::m_bmpSecondReadOnly, IDB_QV_SECOND_READONLY},
    {&CQVBaseApp::m_bmpFolderRepository, IDB_QV_FOLDER_REPOSITORY},
    {&CQVBaseApp::m_bmpFolderLibrary, IDB_QV_FOLDER_LIBRARY},
    {&CQVBaseApp::m_bmpFolderDiagram, IDB_QV_FOLDER_DIAGRAM},
    {&CQVBaseApp::m_bmpFolderTemplate, IDB_QV_FOLDER_TEMPLATE},
    {&CQVBaseApp::m_bmpFolderArchive, IDB_QV_FOLDER_ARCHIVE},
    {&CQVBaseApp::m_bmpFolderSnapshot, IDB_QV_FOLDER_SNAPSHOT},
    {&CQVBaseApp::m_bmpFolderSubjectArea, IDB_QV_FOLDER_SUBJECT_AREA},
    {&CQVBaseApp::m_bmpFolderOther, IDB_QV_FOLDER_OTHER},
};

// Exact, case-sensitive comparison in which a null text matches nothing. The picture look-ups rely
// on this to pass a null type name straight in; expected must not be null.
bool Is(const char* text, const char* expected) {
    return text && std::strcmp(text, expected) == 0;
}

// a * b / c rounded to the nearest integer.
int MulDivRounded(int a, int b, int c) {
    // The same answer that the Windows MulDiv function gives for a zero divisor.
    if (c == 0) return -1;
    const long long product = static_cast<long long>(a) * b;
    // Half the divisor's magnitude is moved away from zero before the truncating division: 10 * 96
    // / 72 becomes (960 + 36) / 72 = 13, and -960 gives -996 / 72 = -13. The 64-bit product keeps
    // the multiplication from overflowing.
    const long long half = (c > 0 ? c : -c) / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / c);
}

// Overwrites a string's characters before it is emptied, so a secret does not linger in the
// freed block.
void Wipe(CString& text) {
    const int length = text.GetLength();
    if (length > 0) {
        // GetBuffer gives write access to the characters; ReleaseBuffer(0) then sets the length
        // explicitly, because the zeroed text can no longer be measured for its old length.
        char* p = text.GetBuffer(length);
        std::memset(p, 0, static_cast<size_t>(length));
        text.ReleaseBuffer(0);
    }
    text.Empty();
}

// The text of a string cell of the row, "" for NULL or a missing column.
const char* TextCell(int column, HRTMROW row) {
    // The column is tested first, so that -1 for a missing column never reaches rtm_is_null. The
    // result points at the cell's own text, not at a copy made here, so use or copy it before the
    // table is deleted.
    if (column < 0 || rtm_is_null(column, row)) return "";
    const auto* text = reinterpret_cast<const char*>(rtm_row_val(column, row));
    return text ? text : "";
}

} // namespace

CQVBaseApp::CQVBaseApp() = default;

// The pictures and strings go with their members; the password is wiped first.
CQVBaseApp::~CQVBaseApp() {
    // Nothing is disconnected here: ending the session and shutting the library down is left to
    // QVExitInstance, which the host has to call earlier.
    Wipe(m_strPassword);
}

// ---- Start-up and shut-down -------------------------------------------------------------------

int CQVBaseApp::QVInitInstance() {
    // The pictures are this library's own: its module is the resource source while they load.
    const HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(platform::ThisModule());
    for (const PictureSlot& slot : kPictures) {
        CBitmap& picture = this->*slot.member;
        // A picture that already has a handle is left alone, so a repeated call does not attach a
        // second bitmap to the same object.
        if (picture.GetSafeHandle() == nullptr) picture.LoadBitmap(slot.id);
    }
    // Restored before anything else runs, otherwise the host's own resource look-ups would go to
    // this library's module.
    AfxSetResourceHandle(saved);
    m_hQueryParams = 0;
    HnBrowseInitDll(m_pszHelpFilePath);
    return 1;
}

// Takes things down from the most dependent to the least: parameter table, session, repository
// list, then the object-model library itself. The handles must be given back while that library is
// still running.
int CQVBaseApp::QVExitInstance() {
    if (m_hQueryParams != 0) {
        rtm_delete(m_hQueryParams);
        m_hQueryParams = 0;
    }
    // A virtual call, so the host's override gets the chance to end its session while the
    // connection is still there.
    SetCurrentRepository(0, 0);
    DropRepositoryList();
    // A non-empty server name serves as the mark of a started connection. Emptying it after
    // QVShutdown keeps a second call from shutting down twice.
    if (!m_strServer.IsEmpty()) {
        QVShutdown();
        m_strServer.Empty();
    }
    // Nothing needs the rest of the connection any more.
    ForgetConnection();
    return 0;
}

// Only clears what is remembered and does not disconnect. QVExitInstance tests m_strServer to
// decide on QVShutdown, so calling this first would make it skip that step.
void CQVBaseApp::ForgetConnection() {
    m_strServer.Empty();
    m_strLogin.Empty();
    Wipe(m_strPassword);
    m_strMaster.Empty();
    m_hServerType = nullptr;
}

// Builds the four fonts from one LOGFONT that is changed step by step, so each font inherits
// whatever the earlier steps left in it. The order of the assignments is therefore part of the
// result. Without a target or a source nothing changes, and the metrics keep their previous
// values.
void CQVBaseApp::QVSetUpQuorvantFonts(CWnd* target, CWnd* source) {
    if (!target || !source) return;
    LOGFONT lf{};
    HFONT sourceFont = reinterpret_cast<HFONT>(source->SendMessage(WM_GETFONT, 0, 0));
    // WM_GETFONT answers null for a window that uses the system font, so that font is taken as the
    // pattern.
    if (!sourceFont) sourceFont = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    GetObject(sourceFont, sizeof lf, &lf);
    CDC* sourceDC = source->GetDC();
    const int dpi = sourceDC ? sourceDC->GetDeviceCaps(LOGPIXELSY) : 96;
    if (sourceDC) source->ReleaseDC(sourceDC);
    // Ten points in pixels, at 72 points to the inch: 13 at 96 dpi, 17 at 120 dpi.
    lf.lfHeight = MulDivRounded(10, dpi, 72);

    // The old fonts are released first, because a CFont that still holds a handle must not be
    // given a new one. This is what allows the set-up to be repeated.
    for (CFont* font : {&m_fontNormal, &m_fontBold, &m_fontUnderline, &m_fontFixed})
        font->DeleteObject();
    m_fontNormal.CreateFontIndirect(&lf);
    lf.lfWeight = 700;
    m_fontBold.CreateFontIndirect(&lf);
    // Back to normal weight, or the underlined font would inherit the 700 of the bold one.
    lf.lfWeight = 400;
    lf.lfUnderline = TRUE;
    m_fontUnderline.CreateFontIndirect(&lf);
    m_crMarkup = 0x800000;
    m_crMarkupAlt = 0x800080;
    lf.lfWeight = 400;
    lf.lfOutPrecision = 6;
    lf.lfPitchAndFamily = 0x31;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Courier");
    m_fontFixed.CreateFontIndirect(&lf); // keeps the underline of the step before

    CWnd* mainWnd = m_pMainWnd ? m_pMainWnd : target;
    const HFONT remembered = reinterpret_cast<HFONT>(mainWnd->SendMessage(WM_GETFONT, 0, 0));
    target->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontNormal.GetSafeHandle()), TRUE);
    TEXTMETRIC tm{};
    CDC* dc = mainWnd->GetDC();
    if (dc) dc->GetTextMetrics(&tm);
    target->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(remembered), TRUE);
    if (dc) mainWnd->ReleaseDC(dc);

    m_nGlyphWidth = m_nGlyphHeight = 12;
    // The height without internal leading, with 14 as the least line height: a tmHeight of 16 with
    // a leading of 3 gives a text height of 13 and a line height of 14. Without a device context
    // the metrics stay zero, so the line height is 14 and the half width 0.
    m_nTextHeight = tm.tmHeight - tm.tmInternalLeading;
    m_nLineHeight = m_nTextHeight < 14 ? 14 : m_nTextHeight;
    m_nHalfCharWidth = tm.tmAveCharWidth / 2;
}

// ---- Pictures ----------------------------------------------------------------------------------

int CQVBaseApp::GetDiagramBitmaps(const char* typeName, CBitmap** first, CBitmap** second,
                                  CBitmap** third) {
    struct Type {
        const char* name;
        CBitmap CQVBaseApp::*first;
        CBitmap CQVBaseApp::*second;
    };
    // Names are matched exactly; a type missing here, "Independent" included, keeps the general
    // pictures and is reported as unknown.
    static const Type kTypes[] = {
        {"Active", &CQVBaseApp::m_bmpActiveDiagram, &CQVBaseApp::m_bmpSecondActive},
        {"Query", &CQVBaseApp::m_bmpQueryDiagram, &CQVBaseApp::m_bmpSecondQuery},
        {"Layout", &CQVBaseApp::m_bmpLayoutDiagram, &CQVBaseApp::m_bmpSecondLayout},
        {"Snapshot", &CQVBaseApp::m_bmpSnapshot, &CQVBaseApp::m_bmpSecondSnapshot},
        {"Physical", &CQVBaseApp::m_bmpPhysicalDiagram, &CQVBaseApp::m_bmpSecondPhysical},
        {"Stored Display", &CQVBaseApp::m_bmpStoredDisplay, &CQVBaseApp::m_bmpSecondStoredDisplay},
    };
    // The defaults are set before the search, so the caller gets usable pictures even when the
    // result is 0.
    CBitmap* pictures[3] = {&m_bmpDiagram, &m_bmpSecondUnknown, &m_bmpFolderDiagram};
    int known = 0;
    for (const Type& type : kTypes) {
        if (!Is(typeName, type.name)) continue;
        pictures[0] = &(this->*type.first);
        pictures[1] = &(this->*type.second);
        // Only "Snapshot" has a folder picture of its own; the other known types keep the diagram
        // folder.
        if (Is(typeName, "Snapshot")) pictures[2] = &m_bmpFolderSnapshot;
        known = 1;
        break;
    }
    // Each output is optional: a caller passes null for a picture it does not need.
    if (first) *first = pictures[0];
    if (second) *second = pictures[1];
    if (third) *third = pictures[2];
    return known;
}

// The tests run from the strongest to the weakest, and the first match decides. A "Diagram" of
// type "Layout" that is also a template gets the template picture, for example, because isTemplate
// is tested before the layout type. The result points to a member of the application, so the
// caller must not delete it.
CBitmap* CQVBaseApp::RepositoryMapIcon(const char* className, const char* typeName, int isTemplate,
                                       int isArchive) {
    if (!className) return nullptr;
    if (Is(className, "Library")) return &m_bmpLibrary;
    // Tested before the class, so a snapshot of any class except "Library" gets a snapshot
    // picture; isArchive matters only here.
    if (Is(typeName, "Snapshot")) return isArchive ? &m_bmpArchivedSnapshot : &m_bmpSnapshot;
    if (Is(className, "Diagram")) {
        if (isTemplate) return &m_bmpTemplate;
        if (!typeName || Is(typeName, "Independent")) return &m_bmpDiagram;
        if (Is(typeName, "Layout")) return &m_bmpLayoutDiagram;
        if (Is(typeName, "Physical")) return &m_bmpPhysicalDiagram;
        return &m_bmpOtherMapRow;
    }
    if (Is(className, "Subject Area")) return &m_bmpLayoutDiagram;
    return &m_bmpOtherMapRow;
}

// Follows the same order of tests as RepositoryMapIcon, with "Quorvant" added for the root. Typed
// diagrams are not told apart: "Layout" and "Physical" both get the other folder. A change to the
// order in one of the two methods usually belongs in the other as well.
CBitmap* CQVBaseApp::RepositoryMapFolderIcon(const char* className, const char* typeName,
                                             int isTemplate, int isArchive) {
    if (!className) return nullptr;
    if (Is(className, "Quorvant")) return &m_bmpFolderRepository;
    if (Is(className, "Library")) return &m_bmpFolderLibrary;
    if (Is(typeName, "Snapshot")) return isArchive ? &m_bmpFolderArchive : &m_bmpFolderSnapshot;
    if (Is(className, "Diagram")) {
        if (isTemplate) return &m_bmpFolderTemplate;
        if (!typeName || Is(typeName, "Independent")) return &m_bmpFolderDiagram;
        return &m_bmpFolderOther;
    }
    if (Is(className, "Subject Area")) return &m_bmpFolderSubjectArea;
    return &m_bmpFolderOther;
}

// For an access mode outside the three cases both outputs are set to null and the result is 0, so
// a caller must check before drawing.
int CQVBaseApp::GetAccessModeBitmaps(unsigned short accessMode, CBitmap** first, CBitmap** second) {
    CBitmap* pictures[2] = {nullptr, nullptr};
    switch (accessMode) {
    case QVACCESS_READONLY:
        pictures[0] = &m_bmpReadOnly;
        pictures[1] = &m_bmpSecondReadOnly;
        break;
    case QVACCESS_UNLOCKED:
        pictures[0] = &m_bmpOpenedWithoutLock;
        pictures[1] = &m_bmpSecondWithoutLock;
        break;
    case QVACCESS_LOCKED:
        pictures[0] = &m_bmpLockedBySession;
        pictures[1] = &m_bmpSecondLocked;
        break;
    default:
        break;
    }
    if (first) *first = pictures[0];
    if (second) *second = pictures[1];
    return pictures[0] ? 1 : 0;
}

// ---- Status and extended processes -------------------------------------------------------------

int CQVBaseApp::MessageFilter(const char* text) {
    // Texts that begin with "%" are refused even during an extended process, so ShowStatus passes
    // them on to DisplayStatus.
    if (text && text[0] == '%') return 0;
    // Without a status window the text counts as consumed and is dropped; it does not go on to
    // DisplayStatus.
    if (!m_pStatusWnd) return 1;
    m_pStatusWnd->SetWindowText(text ? text : "");
    return 1;
}

// The window is only borrowed and must exist until EndExtendedProcess. There is one flag and one
// pointer, with no nesting count, so the first End switches the filter off however many Begins
// came before.
void CQVBaseApp::BeginExtendedProcess(CWnd* statusWnd) {
    BeginWaitCursor();
    m_bMessageFilterActive = 1;
    m_pStatusWnd = statusWnd;
}

void CQVBaseApp::EndExtendedProcess() {
    m_bMessageFilterActive = 0;
    m_pStatusWnd = nullptr;
    EndWaitCursor();
}

// These four do nothing by default, so a host overrides just those it wants to show. Until
// DisplayStatus is overridden, a text the filter does not consume disappears.
void CQVBaseApp::BeginLoggedProcess() {}
void CQVBaseApp::EndLoggedProcess(const char*, KDMRC) {}
void CQVBaseApp::DisplayStatus(const char*) {}
void CQVBaseApp::DisplayUser(const char*) {}

// Ignores both arguments and leaves m_hCurrentRepository as it is; recording the new repository is
// the override's work. An override that still wants the report browser cleared must call this
// while the old handle is set.
KDMRC CQVBaseApp::SetCurrentRepository(HQVOBJ, uint32_t) {
    if (m_hCurrentRepository != 0) HnBrowseClearDll();
    return 0;
}

// ---- Named query with parameters ---------------------------------------------------------------

// The count is an int, not the 16-bit count of the original declaration: the last named
// parameter before "..." must not be a type that is promoted, or va_start is undefined.
KDMRC CQVBaseApp::QueryExecute(const char* queryName, short* table, int count, ...) {
    // A zero or negative count gives an empty array, and the array form then builds no parameter
    // table.
    std::vector<QVQUERYPARAM> params(count > 0 ? static_cast<size_t>(count) : 0);
    va_list args;
    va_start(args, count);
    // Four values are read per parameter in exactly this order and with these types. The compiler
    // cannot check them, so a caller must pass real pointers and ints: a bare 0 in a pointer's
    // place does not have the type read here.
    for (QVQUERYPARAM& p : params) {
        p.name = va_arg(args, const char*);
        p.kind = va_arg(args, int);
        p.value = va_arg(args, const void*);
        p.size = va_arg(args, int);
    }
    va_end(args);
    HRTM result = 0;
    // The type of &result selects the array form, so this is not a call to itself.
    QueryExecute(queryName, &result, params.data(), count);
    if (table) *table = static_cast<short>(result & 0xFFFF);
    return 0;
}

// Puts the parameters into a two-column table, runs the query while QueryParameterLookup reads
// from that table, and deletes it afterwards. There is a single slot for the table, so one query
// with parameters runs at a time: a call made from inside another would delete the outer one's
// table. The result table belongs to the caller.
KDMRC CQVBaseApp::QueryExecute(const char* queryName, HRTM* table, const QVQUERYPARAM* params,
                               int count) {
    if (m_hQueryParams != 0) {
        rtm_delete(m_hQueryParams);
        m_hQueryParams = 0;
    }
    if (count > 0 && params) {
        // QueryParameterLookup finds the columns by these two names, so they must be changed in
        // both places.
        const HRTM t = rtm_create("Query Parameters", static_cast<UINT>(count), 2);
        const int nameCol = rtm_col_add(t, RTM_STRING, "Parameter");
        const int valueCol = rtm_col_add(t, RTM_STRING, "Value");
        for (int i = 0; i < count; ++i) {
            const QVQUERYPARAM& p = params[i];
            const HRTMROW row = rtm_row_add(t);
            rtm_row_set(t, row, nameCol, reinterpret_cast<RTM_VAL>(p.name ? p.name : ""));
            char number[24] = "";
            const char* value = "";
            // Numbers travel as decimal text: a 2-byte -5 becomes "-5" and a 1-byte 0xFF becomes
            // "255". A size other than 1, 2 or 4 gives "0", whereas a null value or an unknown
            // kind gives an empty text.
            if (p.kind == QVPARAM_NUMBER && p.value) {
                long n = 0;
                if (p.size == 1)
                    n = *static_cast<const unsigned char*>(p.value);
                else if (p.size == 2)
                    n = *static_cast<const int16_t*>(p.value);
                else if (p.size == 4)
                    n = *static_cast<const int32_t*>(p.value);
                std::snprintf(number, sizeof number, "%ld", n);
                value = number;
            } else if (p.kind == QVPARAM_TEXT && p.value) {
                value = static_cast<const char*>(p.value);
            }
            rtm_row_set(t, row, valueCol, reinterpret_cast<RTM_VAL>(value));
        }
        m_hQueryParams = static_cast<unsigned short>(t & 0xFFFF);
    }
    // The callback is static and gets no object from here, so it reaches m_hQueryParams through
    // QVGetBaseApp. The member must therefore be set before this call and kept until it returns.
    const HRTM result =
        QVQueryExecute(m_hCurrentRepository, queryName, 0, &CQVBaseApp::QueryParameterLookup, 10);
    if (table) *table = result & 0xFFFF;
    if (m_hQueryParams != 0) {
        rtm_delete(m_hQueryParams);
        m_hQueryParams = 0;
    }
    return 0;
}

// Called by the object-model library for a parameter name. Returns 1 with the value copied into
// the buffer, or 0 when no query is running, the name is unknown or the value does not fit; on 0
// the buffer is untouched. A null name returns 1 without writing anything.
int CQVBaseApp::QueryParameterLookup(void*, const char* name, char* buffer, int size) {
    if (!name) return 1;
    CQVBaseApp* app = QVGetBaseApp();
    if (!app || app->m_hQueryParams == 0) return 0;
    const HRTM t = app->m_hQueryParams;
    const int nameCol = rtm_col_index(t, "Parameter");
    const int valueCol = rtm_col_index(t, "Value");
    const UINT rows = rtm_get_nrows(t);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(t, i);
        // The whole name is compared, leading "%" included, and the first matching row wins if a
        // name was given twice.
        if (std::strcmp(TextCell(nameCol, row), name) != 0) continue;
        const char* value = TextCell(valueCol, row);
        const size_t length = std::strlen(value);
        // The terminating zero needs room too: a value of 5 characters fits a size of 6 but not of
        // 5. A value that is too long is refused, not cut.
        if (!buffer || size <= 0 || length >= static_cast<size_t>(size)) return 0;
        std::memcpy(buffer, value, length + 1);
        return 1;
    }
    return 0;
}

uint32_t CQVBaseApp::FindDiagram(HQVOBJ library, HQVOBJ parent, const char* name) {
    // Kept in local variables because the parameters hold addresses: both ids and the quoted name
    // must live until QueryExecute returns. The 32-bit type matches the size 4 given below.
    const int32_t libraryId = static_cast<int32_t>(QVObjectId(library));
    const int32_t parentId = static_cast<int32_t>(QVObjectId(parent));
    // Quotes are doubled as the query text expects; the value still travels as a parameter.
    CString quoted = HNReplaceSubstring(name ? name : "", "'", "''");
    const QVQUERYPARAM params[] = {
        {"%Library_Id", QVPARAM_NUMBER, &libraryId, 4},
        {"%Parent_Id", QVPARAM_NUMBER, &parentId, 4},
        {"%Diagram_Name", QVPARAM_TEXT, static_cast<const char*>(quoted), 0},
    };
    HRTM table = 0;
    QueryExecute("Library Find Diagram", &table, params, 3);
    if (table == 0) return 0;
    uint32_t id = 0;
    // Only the first row counts when several diagrams match. No row, no "Id" column or a NULL id
    // all leave the result at 0, which callers read as not found.
    if (rtm_get_nrows(table) > 0 && rtm_col_exists(table, "Id")) {
        const HRTMROW row = rtm_nth_row(table, 0);
        const int column = rtm_col_index(table, "Id");
        if (!rtm_is_null(column, row)) id = static_cast<uint32_t>(rtm_row_val(column, row));
    }
    // QueryExecute hands the result table over, so it is deleted here on both the found and the
    // not-found path.
    rtm_delete(table);
    return id;
}

// ---- Libraries and the repository list ---------------------------------------------------------

HQVOBJ CQVBaseApp::OpenLibrary(uint32_t libraryId, int lock) {
    HQVOBJ handle = 0;
    // Allocating comes first because the name for the status text is read from the still closed
    // object; the contents are loaded only by QVObjectOpen below.
    if (QVObjectAllocateClosed(libraryId, m_hCurrentRepository, &handle) != 0) return 0;
    CWaitCursor wait;
    // Loading a library's contents can take a while: the status says which one is loading, and
    // is cleared whatever the outcome.
    const char* name = QVObjectName(handle);
    CString format, status;
    format.LoadString(IDS_QV_OPENING_LIBRARY);
    status.Format(format, name ? name : "");
    ShowStatus(status);
    const KDMRC rc = QVObjectOpen(handle, lock ? QVOPEN_CONTENTS_LOCKED : QVOPEN_CONTENTS);
    ShowStatus("");
    if (rc != 0) {
        // The object was allocated but not opened, so it is dropped without a close.
        QVObjectDrop(handle);
        return 0;
    }
    return handle;
}

// MessageFilter is asked only while an extended process runs; its 0 lets the text go on to
// DisplayStatus. Both calls are virtual, so a host can change either half.
void CQVBaseApp::ShowStatus(const char* text) {
    if (m_bMessageFilterActive && MessageFilter(text)) return;
    DisplayStatus(text);
}

// The old list is given up before the new one is requested, so its handle is not overwritten and
// lost. If the allocation fails the handle is 0, and GetRepositoryAt and FindRepository then
// answer 0.
void CQVBaseApp::RefreshRepositoryList() {
    DropRepositoryList();
    if (QVListObjectAllocate("Quorvant", "Repositories", &m_hRepositoryList) != 0) {
        m_hRepositoryList = 0;
        return;
    }
    QVObjectOpen(m_hRepositoryList, QVOPEN_CONTENTS);
}

// Also runs when no list is held, as on the first refresh, so the handle passed on may be 0.
void CQVBaseApp::DropRepositoryList() {
    QVReleaseObject(m_hRepositoryList);
}

// The index counts from 0. Negative values are stopped before the cast, which would turn -1 into
// 4294967295.
HQVOBJ CQVBaseApp::GetRepositoryAt(int index) {
    if (m_hRepositoryList == 0 || index < 0) return 0;
    return QVObjectSelect(m_hRepositoryList, static_cast<uint32_t>(index));
}

// A linear search with an exact, case-sensitive name; the first match is returned. It looks only
// at the list loaded by RefreshRepositoryList and does not refresh it.
HQVOBJ CQVBaseApp::FindRepository(const char* name) {
    if (m_hRepositoryList == 0 || !name) return 0;
    const uint32_t size = QVObjectSize(m_hRepositoryList);
    for (uint32_t i = 0; i < size; ++i) {
        const HQVOBJ repository = QVObjectSelect(m_hRepositoryList, i);
        if (repository && Is(QVObjectName(repository), name)) return repository;
    }
    return 0;
}

int CQVBaseApp::GetLockedDiagramList(HQVOBJ repository, CString& text) {
    text.Empty();
    // A plug-in application's sessions hold diagrams as well as its own models (a synchronizer
    // locks one of each): the list names every model the login holds, by library and name.
    std::vector<std::string> queries = {"Repository Get User Locked Diagrams"};
    if (m_bPluginApp) queries.insert(queries.begin(), "Plugin Get User Locked Models");
    std::vector<std::pair<std::string, std::string>> models;
    for (const std::string& query : queries) {
        CRtmHolder table(QVQueryExecute(repository, query.c_str(), 0, nullptr, 20));
        const HRTM t = table.Get();
        if (t == 0) continue;
        const int libraryCol =
            rtm_col_exists(t, "Library_Name") ? rtm_col_index(t, "Library_Name") : -1;
        const int diagramCol =
            rtm_col_exists(t, "Diagram_Name") ? rtm_col_index(t, "Diagram_Name") : -1;
        // Without the name column there is nothing to list, so the table is passed over; a missing
        // library column only leaves the library part empty.
        if (diagramCol < 0) continue;
        const UINT rows = rtm_get_nrows(t);
        for (UINT i = 0; i < rows; ++i) {
            const HRTMROW row = rtm_nth_row(t, i);
            // The pair copies both texts into strings, so the entries outlast the table they came
            // from.
            models.emplace_back(libraryCol >= 0 ? TextCell(libraryCol, row) : "",
                                TextCell(diagramCol, row));
        }
    }
    // Pairs compare by library first and then by model, which merges the results of both queries
    // into one order. Models without a library come first, because an empty string sorts before
    // any other.
    std::stable_sort(models.begin(), models.end());
    for (const auto& [library, model] : models) {
        if (!library.empty()) {
            text += library.c_str();
            text += "..";
        }
        // A model "Orders" in the library "Sales" becomes "Sales..Orders"; without a library the
        // line is just "Orders". Every entry adds a line break, so the text is empty exactly when
        // no model was found.
        text += model.c_str();
        text += "\n";
    }
    return text.IsEmpty() ? 0 : 1;
}

// Either property is enough. Without a current repository or a session user the answer is 0, so an
// unknown user is treated as an ordinary one.
int CQVBaseApp::IsUserAdmin() {
    if (m_hCurrentRepository == 0) return 0;
    const HQVOBJ user = QVSessionUser(m_hCurrentRepository);
    if (user == 0) return 0;
    // Both start at 0, so a property that is not delivered counts as no.
    int32_t isDbo = 0;
    int32_t isAdmin = 0;
    QVPropertyGet(user, "Is DBO", QV_PROP_NUMBER, 4, &isDbo);
    QVPropertyGet(user, "Is Administrator", QV_PROP_NUMBER, 4, &isAdmin);
    return isDbo != 0 || isAdmin != 0 ? 1 : 0;
}

// Null when there is no application or it is of another kind; callers must test the result, as
// QueryParameterLookup does.
CQVBaseApp* QVGetBaseApp() {
    // Another kind of application is not taken for a repository application.
    return dynamic_cast<CQVBaseApp*>(HNGetBaseApp());
}
