/*
 * Holds a repository's object tree as one flat table and answers navigation, lookups, cell reads,
 * icons and information text from it. The code relies on the rows standing in tree order, a parent
 * followed by its deeper rows, with depth in the level column and the parent given as a row
 * number. Attach runs the query, and Refresh then binds column numbers and pictures, which has to
 * happen again whenever the table is replaced. Positions pass through Resolve, where 0 stands for
 * the shared cursor; the private cell readers below it treat a missing row or column as NULL.
 * Changes touch the map's own table, and RebuildRepository brings that table up to date through
 * the object-model library.
 */
#include "repoui/repository_map.h"

#include <cstring>
#include <ctime>

#include "objmodel/qvapi.h"
#include "platform/win/codepage.h"
#include "repoui/connect_map_ids.h"
#include "repoui/date_cell.h"
#include "repoui/qv_base_app.h"
#include "uibase/utility.h"

namespace {

// Refresh looks up entry i and stores the column number in m_nColumns[i], so the order must match
// the col... indexes that the readers pass. The query decides the order of the table's own
// columns, which does not matter here.
const char* const kColumnNames[CRepositoryMap::kColumnCount] = {
    "Id",           "Parent Id",    "Parent Rel", "Name",       "Class",      "Class Id",
    "Type",         "Container",    "Created",    "Created By", "Updated",    "Updated By",
    "Entity Count", "Object Count", "Locked By",  "Accesses",   "Level",      "Parent Row Number",
    "Description",  "Auto-Archive", "Is_Archive", "IsTemplate", "UD Enabled",
};

const char kDefaultQuery[] = "Repository Map To Diagrams";
const char kLibraryTrees[] = "Library Trees";
const char kClassRepository[] = "Quorvant";
const char kClassLibrary[] = "Library";
const char kClassDiagram[] = "Diagram";
const char kTypeSnapshot[] = "Snapshot";

// Bitmap ids of the lock column.
constexpr UINT kLockedHere = 20280;
constexpr UINT kLockedElsewhere = 20265;
constexpr UINT kUsedUnlocked = 20257;

// The comparison is exact in case, and a null pointer equals nothing, not even another null. A row
// without a class therefore fails every class test instead of crashing it.
bool Equal(LPCTSTR a, LPCTSTR b) {
    return a && b && std::strcmp(a, b) == 0;
}

// A date cell that holds a real time: not NULL and its year field not 0.
const RTMDATETIME* RealTime(const RTMDATETIME* when) {
    return when && when->year != 0 ? when : nullptr;
}

CString TimeText(const RTMDATETIME& when) {
    const struct tm t = QVTmOfDateCell(when);
    char text[160];
    HNPrintTime(text, &t, 0);
    return text;
}

// One line of the information text: the string with %1 (user) and %2 (time) filled in.
void AppendLine(CString& out, UINT id, LPCTSTR user, LPCTSTR time) {
    CString line;
    AfxFormatString2(line, id, user ? user : "", time ? time : "");
    out += line;
}

// The creation or update line: user and time, user only, time only, or nothing. Returns whether
// there was a time.
bool AppendHistoryLine(CString& out, const RTMDATETIME* when, LPCTSTR user, UINT both,
                       UINT userOnly, UINT timeOnly, bool& hadUser) {
    // The date is reduced first, so a cell with year 0 counts as no time from here on. A user
    // "ann" with such a date gets the user-only line, sets hadUser and returns false.
    when = RealTime(when);
    if (user && !*user) user = nullptr;
    hadUser = user != nullptr;
    const CString time = when ? TimeText(*when) : CString();
    if (user && when)
        AppendLine(out, both, user, time);
    else if (user)
        AppendLine(out, userOnly, user, nullptr);
    else if (when)
        AppendLine(out, timeOnly, nullptr, time);
    return when != nullptr;
}

} // namespace

// LockIcon searches this array for its three ids, so they must stay in it. Each id also needs an
// entry in the table inside Picture, otherwise its slot in m_pBitmaps stays null.
const UINT CRepositoryMap::s_bitmapIds[kBitmapCount] = {
    20261, 20262, 20266, 20263, 20267, 20271, 20268, 20273, 20283,
    20274, 20269, 20270, 20282, 20264, 20280, 20257, 20265,
};

// A column number of -1 means not bound, the state Detach returns to as well.
CRepositoryMap::CRepositoryMap() : m_strQuery(kDefaultQuery) {
    for (int& c : m_nColumns)
        c = -1;
    for (CBitmap*& b : m_pBitmaps)
        b = nullptr;
}

// Delegating first gives the column numbers and pictures their empty state before CopyFrom starts
// with its Detach.
CRepositoryMap::CRepositoryMap(const CRepositoryMap& source) : CRepositoryMap() {
    m_strQuery = source.m_strQuery;
    CopyFrom(source);
}

// The self test is needed because CopyFrom begins by deleting the target's tables, which would
// then be the source's too. The query variant is not part of the assignment: a later Attach of the
// target runs the target's own.
CRepositoryMap& CRepositoryMap::operator=(const CRepositoryMap& source) {
    if (this != &source) CopyFrom(source);
    return *this;
}

CRepositoryMap::~CRepositoryMap() {
    Detach();
}

// Both tables are duplicated, so each map deletes its own. The pictures are not copied but fetched
// again by Refresh.
void CRepositoryMap::CopyFrom(const CRepositoryMap& source) {
    Detach();
    m_hRepository = source.m_hRepository;
    m_nSessionId = source.m_nSessionId;
    if (source.m_hTable) {
        m_hTable = rtm_append(0, source.m_hTable);
        // A row handle belongs to one table, and Resolve rejects it in another, so the cursor is
        // carried over by row number.
        if (m_hTable && source.m_hCursor)
            m_hCursor = rtm_nth_row(m_hTable, static_cast<UINT>(rtm_get_nrow(source.m_hCursor)));
    }
    if (source.m_hSelection) {
        m_hSelection = rtm_append(0, source.m_hSelection);
        m_nSelectionColumn = source.m_nSelectionColumn;
    }
    Refresh();
}

void CRepositoryMap::SetQuery(LPCTSTR variant) {
    m_strQuery = variant ? variant : "";
}

// Loads the tree with the variant set by SetQuery, so that call has to come first. A null
// repository is no error: it leaves the map empty and returns 1, while 0 means that the query gave
// no table. The cursor is unset afterwards, until Start, a Find or a Go method places it.
int CRepositoryMap::Attach(HQVOBJ repository) {
    Detach();
    if (!repository) return 1;
    m_nSessionId = QVSessionId(repository);
    CWinApp* app = AfxGetApp();
    if (app) app->BeginWaitCursor();
    m_hRepository = repository;
    m_hTable =
        QVQueryExecute(repository, kLibraryTrees,
                       reinterpret_cast<uintptr_t>(static_cast<LPCTSTR>(m_strQuery)), nullptr, 20);
    if (app) app->EndWaitCursor();
    if (!m_hTable) {
        m_hRepository = 0;
        return 0;
    }
    Refresh();
    return 1;
}

// Clearing the handles after deleting the tables makes a second call harmless, as when Attach or
// CopyFrom detaches an empty map. The query variant and the session id survive. The pictures
// belong to the application and are not deleted.
void CRepositoryMap::Detach() {
    if (m_hTable) rtm_delete(m_hTable);
    if (m_hSelection) rtm_delete(m_hSelection);
    m_hTable = 0;
    m_hSelection = 0;
    m_nSelectionColumn = -1;
    m_hCursor = 0;
    m_hRepository = 0;
    m_nCount = 0;
    for (int& c : m_nColumns)
        c = -1;
}

// Column numbers are cached per table, so this must follow every replacement of m_hTable. Without
// a table the count is 0 and each column is unbound.
void CRepositoryMap::Refresh() {
    m_nCount = m_hTable ? rtm_get_nrows(m_hTable) : 0;
    for (int i = 0; i < kColumnCount; ++i)
        m_nColumns[i] = m_hTable ? rtm_col_index(m_hTable, kColumnNames[i]) : -1;
    for (int i = 0; i < kBitmapCount; ++i)
        m_pBitmaps[i] = Picture(s_bitmapIds[i]);
}

// On failure the map stays as it was and 0 is returned. The library may hand back a new table,
// which the map then owns in place of the old one, or none or the same one, and then only the
// cached values are renewed.
int CRepositoryMap::RebuildRepository() {
    HRTM fresh = 0;
    if (QVUpdateLibraryTree(m_hRepository, m_hTable, &fresh) != 0) return 0;
    if (fresh && fresh != m_hTable) {
        // The cursor follows its object into the new table.
        const uint32_t cursorId = m_hCursor ? Id(m_hCursor) : 0;
        // The old table may go only now, because the cursor's id was just read from one of its
        // rows.
        if (m_hTable) rtm_delete(m_hTable);
        m_hTable = fresh;
        m_hCursor = 0;
        Refresh();
        // The search uses the Id column number that Refresh has just bound for the new table. If
        // the object is gone, the cursor stays unset.
        if (cursorId) m_hCursor = FindIdRow(cursorId);
    } else {
        Refresh();
    }
    return 1;
}

// ---- Rows and cells ------------------------------------------------------------------------

HRTMROW CRepositoryMap::Resolve(HRTMROW pos) const {
    // Turns a caller's position into a usable row, or 0. Since 0 means the cursor, a failed step
    // passed straight to a public reader reads the cursor's row: Name(Down(leaf)) gives the
    // cursor's name, not null. Test the result of a step before using it.
    if (!m_hTable) return 0;
    if (!pos) pos = m_hCursor;
    if (!pos) return 0;
    // A row of another table, or beyond this one's end, is no position of the map.
    if ((pos & 0xFFFF) != (m_hTable & 0xFFFF)) return 0;
    if (static_cast<UINT>(rtm_get_nrow(pos)) >= rtm_get_nrows(m_hTable)) return 0;
    return pos;
}

// Row numbers count from 0; a number past the end gives 0, not a handle.
HRTMROW CRepositoryMap::Row(UINT number) const {
    if (!m_hTable || number >= rtm_get_nrows(m_hTable)) return 0;
    return rtm_nth_row(m_hTable, number);
}

// Takes the table's live row count and not m_nCount, because RemoveItem lowers m_nCount but leaves
// the row in the table.
UINT CRepositoryMap::NavigationEnd() const {
    return m_hTable ? rtm_get_nrows(m_hTable) : 0;
}

// A column the query did not deliver and a row of 0 both count as NULL, so readers need no checks
// of their own for either.
bool CRepositoryMap::IsNull(int column, HRTMROW row) const {
    if (!HasColumn(column) || !row) return true;
    return rtm_is_null(m_nColumns[column], row) != 0;
}

// The cell comes back raw: a number, or a pointer for text and dates, depending on the column. A
// result of 0 does not tell a NULL cell from a stored 0, which is why Number and Text ask IsNull
// first.
RTM_VAL CRepositoryMap::Value(int column, HRTMROW row) const {
    if (!HasColumn(column) || !row) return 0;
    return rtm_row_val(m_nColumns[column], row);
}

long CRepositoryMap::Number(int column, HRTMROW row) const {
    if (IsNull(column, row)) return 0;
    return static_cast<long>(Value(column, row));
}

LPCTSTR CRepositoryMap::Text(int column, HRTMROW row) const {
    if (IsNull(column, row)) return nullptr;
    return reinterpret_cast<LPCTSTR>(Value(column, row));
}

uint16_t CRepositoryMap::RowLevel(HRTMROW row) const {
    return static_cast<uint16_t>(Number(colLevel, row));
}

HRTMROW CRepositoryMap::FindIdRow(uint32_t id) const {
    if (!HasColumn(colId)) return 0;
    return rtm_find_row(m_hTable, m_nColumns[colId], static_cast<RTM_VAL>(id));
}

// ---- Navigation ----------------------------------------------------------------------------

HRTMROW CRepositoryMap::Start() {
    const HRTMROW row = Row(0);
    m_hCursor = row;
    return row;
}

// At the last row it returns 0 and leaves the cursor there. Without a cursor it also returns 0, so
// a walk has to begin with Start.
HRTMROW CRepositoryMap::Next() {
    const HRTMROW cursor = Resolve(0);
    if (!cursor) return 0;
    const UINT n = static_cast<UINT>(rtm_get_nrow(cursor)) + 1;
    if (n >= NavigationEnd()) return 0;
    m_hCursor = Row(n);
    return m_hCursor;
}

// Finds the next sibling by level alone: deeper rows are skipped, and a shallower one ends the
// search because the parent's subtree is over. With levels 0, 1, 2, 2, 1 in rows 0 to 4, row 1
// leads to row 4, while row 3 meets level 1 at row 4 and gives 0. Row 0 is taken to have no
// sibling.
HRTMROW CRepositoryMap::Over(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row) return 0;
    const UINT start = static_cast<UINT>(rtm_get_nrow(row));
    if (start == 0) return 0;
    const uint16_t level = RowLevel(row);
    for (UINT n = start + 1; n < NavigationEnd(); ++n) {
        const HRTMROW candidate = Row(n);
        const uint16_t l = RowLevel(candidate);
        if (l == level) return candidate;
        if (l < level) return 0;
    }
    return 0;
}

HRTMROW CRepositoryMap::Back(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row) return 0;
    const UINT start = static_cast<UINT>(rtm_get_nrow(row));
    const uint16_t level = RowLevel(row);
    // The test runs before the decrement, so the candidates go from start - 1 down to 1 and row 0
    // is never one. From row 3 it looks at rows 2 and 1; from row 0 the loop ends at once.
    for (UINT n = start; n-- > 1;) {
        const HRTMROW candidate = Row(n);
        const uint16_t l = RowLevel(candidate);
        if (l == level) return candidate;
        if (l < level) return 0;
    }
    return 0;
}

// The first child, if there is one, is the very next row; a next row that is not deeper means the
// row is a leaf.
HRTMROW CRepositoryMap::Down(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row) return 0;
    const UINT n = static_cast<UINT>(rtm_get_nrow(row)) + 1;
    if (n >= NavigationEnd()) return 0;
    const HRTMROW child = Row(n);
    return RowLevel(child) > RowLevel(row) ? child : 0;
}

// Uses the stored parent row number and not the levels, so it depends on rows keeping their
// numbers.
HRTMROW CRepositoryMap::Up(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row || IsNull(colParentRowNumber, row)) return 0;
    const long parent = static_cast<long>(Value(colParentRowNumber, row));
    // A parent comes before its children; anything else is a broken table and has no parent,
    // so that walks up always end.
    if (parent < 0 || static_cast<UINT>(parent) >= static_cast<UINT>(rtm_get_nrow(row))) return 0;
    return Row(static_cast<UINT>(parent));
}

// The cursor moves only when there is a target; a failed step leaves it in place. The other Go
// methods work the same way.
HRTMROW CRepositoryMap::GoOver(HRTMROW pos) {
    const HRTMROW row = Over(pos);
    if (row) m_hCursor = row;
    return row;
}

HRTMROW CRepositoryMap::GoBack(HRTMROW pos) {
    const HRTMROW row = Back(pos);
    if (row) m_hCursor = row;
    return row;
}

HRTMROW CRepositoryMap::GoDown(HRTMROW pos) {
    const HRTMROW row = Down(pos);
    if (row) m_hCursor = row;
    return row;
}

HRTMROW CRepositoryMap::GoUp(HRTMROW pos) {
    const HRTMROW row = Up(pos);
    if (row) m_hCursor = row;
    return row;
}

// ---- Lookups -------------------------------------------------------------------------------

HRTMROW CRepositoryMap::Find(uint32_t id) {
    const HRTMROW row = FindIdRow(id);
    if (row) m_hCursor = row;
    return row;
}

// A parentId of 0 means the whole table and a negative level means any depth. The three cases
// compare differently: the first leaves it to the table's own search, the second ignores case, and
// the third, below a parent, is exact. The cursor moves only to a match.
HRTMROW CRepositoryMap::Find(LPCTSTR name, uint32_t parentId, int level) {
    if (!m_hTable || !name || !HasColumn(colName)) return 0;
    HRTMROW found = 0;
    if (parentId == 0 && level < 0) {
        found = rtm_find_row(m_hTable, m_nColumns[colName], reinterpret_cast<RTM_VAL>(name));
    } else if (parentId == 0) {
        for (UINT n = 0; n < NavigationEnd() && !found; ++n) {
            const HRTMROW row = Row(n);
            if (RowLevel(row) != level) continue;
            const LPCTSTR rowName = Text(colName, row);
            if (rowName && _mbsicmp(reinterpret_cast<const unsigned char*>(rowName),
                                    reinterpret_cast<const unsigned char*>(name)) == 0)
                found = row;
        }
    } else {
        const HRTMROW parent = FindIdRow(parentId);
        if (!parent) return 0;
        const uint16_t parentLevel = RowLevel(parent);
        for (UINT n = static_cast<UINT>(rtm_get_nrow(parent)) + 1; n < NavigationEnd(); ++n) {
            const HRTMROW row = Row(n);
            const uint16_t l = RowLevel(row);
            // The first row that is not deeper than the parent ends its subtree, so no row of a
            // neighbour is tested.
            if (l <= parentLevel) break;
            // The level is absolute, not counted from the parent: below a parent at level 1, a
            // level of 3 tests grandchildren and passes over children.
            if (level >= 0 && l != level) continue;
            if (Equal(Text(colName, row), name)) {
                found = row;
                break;
            }
        }
    }
    if (found) m_hCursor = found;
    return found;
}

// ---- Readers -------------------------------------------------------------------------------

uint32_t CRepositoryMap::Id(HRTMROW pos) {
    return static_cast<uint32_t>(Number(colId, Resolve(pos)));
}

uint32_t CRepositoryMap::ParentId(HRTMROW pos) {
    return static_cast<uint32_t>(Number(colParentId, Resolve(pos)));
}

uint32_t CRepositoryMap::ClassId(HRTMROW pos) {
    return static_cast<uint32_t>(Number(colClassId, Resolve(pos)));
}

uint32_t CRepositoryMap::Container(HRTMROW pos) {
    return static_cast<uint32_t>(Number(colContainer, Resolve(pos)));
}

unsigned short CRepositoryMap::ParentRel(HRTMROW pos) {
    return static_cast<unsigned short>(Number(colParentRel, Resolve(pos)));
}

unsigned short CRepositoryMap::Level(HRTMROW pos) {
    return RowLevel(Resolve(pos));
}

LPCTSTR CRepositoryMap::Name(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row || !HasColumn(colName)) return nullptr;
    return reinterpret_cast<LPCTSTR>(Value(colName, row));
}

LPCTSTR CRepositoryMap::Class(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row || !HasColumn(colClass)) return nullptr;
    return reinterpret_cast<LPCTSTR>(Value(colClass, row));
}

LPCTSTR CRepositoryMap::CreatedBy(HRTMROW pos) {
    return Text(colCreatedBy, Resolve(pos));
}

LPCTSTR CRepositoryMap::UpdatedBy(HRTMROW pos) {
    return Text(colUpdatedBy, Resolve(pos));
}

const RTMDATETIME* CRepositoryMap::CreateTime(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (IsNull(colCreated, row)) return nullptr;
    const RTM_VAL v = Value(colCreated, row);
    // The cell value is about to become a pointer, so both 0 and -1 are turned into null first. A
    // date with year 0 still passes here; RealTime filters it for the information text.
    return v == -1 || v == 0 ? nullptr : reinterpret_cast<const RTMDATETIME*>(v);
}

const RTMDATETIME* CRepositoryMap::UpdateTime(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (IsNull(colUpdated, row)) return nullptr;
    const RTM_VAL v = Value(colUpdated, row);
    return v == -1 || v == 0 ? nullptr : reinterpret_cast<const RTMDATETIME*>(v);
}

uint32_t CRepositoryMap::EntityCount(HRTMROW pos) {
    return static_cast<uint32_t>(Number(colEntityCount, Resolve(pos)));
}

uint32_t CRepositoryMap::ObjectCount(HRTMROW pos) {
    return static_cast<uint32_t>(Number(colObjectCount, Resolve(pos)));
}

uint32_t CRepositoryMap::LockedBy(HRTMROW pos) {
    return static_cast<uint32_t>(Number(colLockedBy, Resolve(pos)));
}

unsigned short CRepositoryMap::Accesses(HRTMROW pos) {
    return static_cast<unsigned short>(Number(colAccesses, Resolve(pos)));
}

int CRepositoryMap::IsArchive(HRTMROW pos) {
    return static_cast<int>(Number(colIsArchive, Resolve(pos)));
}

// Null means there is no row, and "" a row without a type.
LPCTSTR CRepositoryMap::Type(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row) return nullptr;
    const LPCTSTR type = Text(colType, row);
    return type ? type : "";
}

// An empty description is reported as null, so InfoString adds no empty pair of quotes.
LPCTSTR CRepositoryMap::Description(HRTMROW pos) {
    const LPCTSTR text = Text(colDescription, Resolve(pos));
    return text && *text ? text : nullptr;
}

int CRepositoryMap::IsTemplate(HRTMROW pos) {
    return Number(colIsTemplate, Resolve(pos)) == 1 ? 1 : 0;
}

// Climbs from the row itself, so a library row can be its own answer. For a diagram in library B
// inside library A, outermost gives A and otherwise B. The loop must test the row before it calls
// Up again, as Up(0) would start from the cursor; it ends because Up only leads to lower row
// numbers.
HRTMROW CRepositoryMap::LibraryRow(HRTMROW row, bool outermost) {
    HRTMROW library = 0;
    for (; row; row = Up(row)) {
        if (!Equal(Class(row), kClassLibrary)) continue;
        library = row;
        if (!outermost) break;
    }
    return library;
}

uint32_t CRepositoryMap::Library(HRTMROW pos) {
    const HRTMROW library = LibraryRow(Resolve(pos), true);
    return library ? Id(library) : 0;
}

// The nearest enclosing library decides, not the outermost one that Library returns. The
// repository row and rows outside a library give false, as does a NULL flag.
bool CRepositoryMap::LibraryFlag(int column, HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row || Equal(Class(row), kClassRepository)) return false;
    const HRTMROW library = LibraryRow(row, false);
    return library && Equal(Text(column, library), "Y");
}

int CRepositoryMap::IsAutoArchive(HRTMROW pos) {
    return LibraryFlag(colAutoArchive, pos) ? 1 : 0;
}

int CRepositoryMap::IsUdEnabled(HRTMROW pos) {
    return LibraryFlag(colUdEnabled, pos) ? 1 : 0;
}

int CRepositoryMap::ContainsArchives(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row) return 0;
    const CString cls = Class(row) ? Class(row) : "";
    // The walk leaves the cursor on the row it started from.
    m_hCursor = row;
    // A snapshot row is itself of class "Diagram", so it is recognised before the test for the
    // next object of the row's own class; otherwise a diagram could never contain one.
    for (UINT n = static_cast<UINT>(rtm_get_nrow(row)) + 1; n < NavigationEnd(); ++n) {
        const HRTMROW next = Row(n);
        const LPCTSTR nextClass = Class(next);
        if (Equal(nextClass, kClassDiagram) && Equal(Type(next), kTypeSnapshot)) return 1;
        // For a diagram followed directly by a snapshot row the answer is 1; if another diagram
        // comes first, the scan stops there with 0.
        if (Equal(nextClass, cls)) return 0;
    }
    return 0;
}

int CRepositoryMap::InfoString(CString& out, int withDescription, HRTMROW pos) {
    out.Empty();
    const HRTMROW row = Resolve(pos);
    if (!row) return 0;
    out = Name(row) ? Name(row) : "";

    bool createdByUser = false;
    const bool createdAt =
        AppendHistoryLine(out, CreateTime(row), CreatedBy(row), IDS_QV_MAP_CREATED_BY_ON,
                          IDS_QV_MAP_CREATED_BY, IDS_QV_MAP_CREATED_ON, createdByUser);
    bool updatedByUser = false;
    const bool updatedAt =
        AppendHistoryLine(out, UpdateTime(row), UpdatedBy(row), IDS_QV_MAP_UPDATED_BY_ON,
                          IDS_QV_MAP_UPDATED_BY, IDS_QV_MAP_UPDATED_ON, updatedByUser);
    // "Never updated" is claimed only when a creation time is known and the update has neither
    // time nor user. An update user without a time already produced a line of its own.
    if (!updatedAt && !updatedByUser && createdAt) {
        CString never;
        never.LoadString(IDS_QV_MAP_NEVER_UPDATED);
        out += never;
    }

    const bool hasEntities = !IsNull(colEntityCount, row);
    const bool hasObjects = !IsNull(colObjectCount, row);
    // One count other than 0 is enough to show the line, and then each count that is not NULL
    // appears: 0 entities and 5 objects show both numbers, while 0 and 0 show nothing.
    if ((hasEntities && Number(colEntityCount, row) != 0) ||
        (hasObjects && Number(colObjectCount, row) != 0)) {
        out += "\r\n";
        CString label, number;
        if (hasEntities) {
            label.LoadString(IDS_QV_MAP_ENTITIES);
            number.Format("%ld", Number(colEntityCount, row));
            out += label + number;
        }
        if (hasObjects) {
            if (hasEntities) out += "  ";
            label.LoadString(IDS_QV_MAP_OBJECTS);
            number.Format("%ld", Number(colObjectCount, row));
            out += label + number;
        }
    }

    const uint32_t id = Id(row);
    const HQVOBJ object = QVObjectFind(Class(row), id, m_hRepository);
    // An object already open in this client is reported as such, and the lock holder is asked for
    // only when it is not.
    if (object && QVObjectIsOpen(object)) {
        CString open;
        open.LoadString(IDS_QV_MAP_ALREADY_OPEN);
        out += open;
    } else {
        char user[64] = {};
        if (QVObjectLockedBy(id, user) != 0) {
            user[sizeof user - 1] = '\0';
            AppendLine(out, IDS_QV_MAP_LOCKED_BY, user, nullptr);
        }
    }

    if (withDescription) {
        if (const LPCTSTR description = Description(row)) {
            out += "\r\n\"";
            out += description;
            out += "\"";
        }
    }
    return 1;
}

// ---- Icons ---------------------------------------------------------------------------------

CBitmap* CRepositoryMap::Picture(UINT id) const {
    // The application's pictures that the map draws with, by resource id.
    static const struct {
        UINT id;
        // A pointer to member lets the table be static although the application object is known
        // only at run time; it is applied to app below.
        CBitmap CQVBaseApp::*member;
    } kPictures[] = {
        {20261, &CQVBaseApp::m_bmpFolderRepository}, {20262, &CQVBaseApp::m_bmpFolderLibrary},
        {20266, &CQVBaseApp::m_bmpLibrary},          {20263, &CQVBaseApp::m_bmpFolderDiagram},
        {20267, &CQVBaseApp::m_bmpFolderTemplate},   {20271, &CQVBaseApp::m_bmpDiagram},
        {20268, &CQVBaseApp::m_bmpTemplate},         {20273, &CQVBaseApp::m_bmpLayoutDiagram},
        {20283, &CQVBaseApp::m_bmpFolderSnapshot},   {20274, &CQVBaseApp::m_bmpSnapshot},
        {20269, &CQVBaseApp::m_bmpFolderArchive},    {20270, &CQVBaseApp::m_bmpArchivedSnapshot},
        {20282, &CQVBaseApp::m_bmpPhysicalDiagram},  {20264, &CQVBaseApp::m_bmpFolderSubjectArea},
        {20280, &CQVBaseApp::m_bmpLockedBySession},  {20257, &CQVBaseApp::m_bmpOpenedWithoutLock},
        {20265, &CQVBaseApp::m_bmpLockedByOther},
    };
    // The result points to a bitmap inside the application object, so callers must not delete it.
    // Null means no application or an id that the table lacks.
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return nullptr;
    for (const auto& picture : kPictures)
        if (picture.id == id) return &(app->*picture.member);
    return nullptr;
}

CBitmap* CRepositoryMap::Icon(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    CQVBaseApp* app = QVGetBaseApp();
    if (!row || !app) return nullptr;
    const LPCTSTR cls = Class(row);
    LPCTSTR type = Type(row);
    // A diagram's own type picks only the pictures the application has for map rows (snapshots,
    // layout and physical diagrams); every other diagram shows the plain diagram picture.
    if (Equal(cls, kClassDiagram) && !Equal(type, kTypeSnapshot) && !Equal(type, "Layout") &&
        !Equal(type, "Physical"))
        type = nullptr;
    return app->RepositoryMapIcon(cls, type, IsTemplate(row), IsArchive(row));
}

CBitmap* CRepositoryMap::FolderIcon(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    CQVBaseApp* app = QVGetBaseApp();
    if (!row || !app) return nullptr;
    // Unlike in Icon, the type goes on unfiltered.
    return app->RepositoryMapFolderIcon(Class(row), Type(row), IsTemplate(row), IsArchive(row));
}

// A lock outranks mere use. In session 7, holder 7 gives the picture for locked here and holder 9
// the one for locked elsewhere; with holder 0, any accesses give the unlocked-use picture and none
// give null. The pictures come from the array that Refresh fills, not from the application
// directly.
CBitmap* CRepositoryMap::LockIcon(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row) return nullptr;
    const auto picture = [this](UINT id) -> CBitmap* {
        for (int i = 0; i < kBitmapCount; ++i)
            if (s_bitmapIds[i] == id) return m_pBitmaps[i];
        return nullptr;
    };
    const uint32_t holder = LockedBy(row);
    if (holder != 0) return picture(holder == m_nSessionId ? kLockedHere : kLockedElsewhere);
    return Accesses(row) != 0 ? picture(kUsedUnlocked) : nullptr;
}

namespace {
// A missing or unloaded bitmap measures 0. The handle is tested before GetBitmap, which expects an
// attached one.
int BitmapSize(CBitmap* bitmap, bool width) {
    BITMAP info{};
    if (!bitmap || !bitmap->GetSafeHandle() || !bitmap->GetBitmap(&info)) return 0;
    return width ? info.bmWidth : info.bmHeight;
}
} // namespace

int CRepositoryMap::IconWidth(HRTMROW pos) {
    return BitmapSize(Icon(pos), true);
}

int CRepositoryMap::IconHeight(HRTMROW pos) {
    return BitmapSize(Icon(pos), false);
}

int CRepositoryMap::FolderIconWidth(HRTMROW pos) {
    return BitmapSize(FolderIcon(pos), true);
}

int CRepositoryMap::FolderIconHeight(HRTMROW pos) {
    return BitmapSize(FolderIcon(pos), false);
}

// ---- Changes -------------------------------------------------------------------------------

void CRepositoryMap::SetName(LPCTSTR name, HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row || !HasColumn(colName)) return;
    rtm_row_set(m_hTable, row, m_nColumns[colName], reinterpret_cast<RTM_VAL>(name ? name : ""));
}

// Records this session as the holder, so that LockIcon shows the row as locked here. It takes no
// lock itself.
void CRepositoryMap::SetLockedBy(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row || !HasColumn(colLockedBy)) return;
    rtm_row_set(m_hTable, row, m_nColumns[colLockedBy], static_cast<RTM_VAL>(m_nSessionId));
}

// The row stays in the table with a NULL Id, because deleting it would shift the row numbers that
// Up relies on. Id then reads 0, and a second call for the same row returns early, so the count
// drops only once.
void CRepositoryMap::RemoveItem(HRTMROW pos) {
    const HRTMROW row = Resolve(pos);
    if (!row || !HasColumn(colId) || IsNull(colId, row)) return;
    rtm_set_null(m_hTable, row, m_nColumns[colId]);
    if (m_nCount > 0) --m_nCount;
}

// The new row gets Id 0, so it cannot be found by its object's id or count as selected.
void CRepositoryMap::AddObjectToRepositoryMap(uint32_t, HQVOBJ object, uint32_t containerId) {
    if (!m_hTable) return;
    const HRTMROW container = FindIdRow(containerId);
    const HRTMROW row = rtm_row_add(m_hTable);
    if (!row) return;
    // Columns that the query did not deliver are skipped, so the same code serves every query
    // variant.
    const auto set = [&](int column, RTM_VAL value) {
        if (HasColumn(column)) rtm_row_set(m_hTable, row, m_nColumns[column], value);
    };
    const auto text = [](LPCTSTR s) { return reinterpret_cast<RTM_VAL>(s ? s : ""); };
    set(colId, 0);
    set(colType, text(""));
    set(colLockedBy, 0);
    set(colContainer, static_cast<RTM_VAL>(containerId));
    set(colName, text(QVObjectName(object)));
    set(colClassId, static_cast<RTM_VAL>(QVObjectClassId(object)));
    set(colClass, text(QVObjectClass(object)));
    // A container in row 4 at level 2 gives the new row parent row number 4 and level 3.
    if (container) {
        set(colParentRowNumber, static_cast<RTM_VAL>(rtm_get_nrow(container)));
        set(colLevel, static_cast<RTM_VAL>(RowLevel(container) + 1));
    } else {
        // Without its container the row hangs below the repository.
        set(colParentRowNumber, 0);
        set(colLevel, 1);
    }
    ++m_nCount;
}

// The map takes over the selection table and deletes it on the next change or in Detach. The
// comparison keeps a table that is passed again from being deleted. As Attach detaches first, a
// selection has to be set after it.
void CRepositoryMap::Select(HRTM selection) {
    if (m_hSelection && m_hSelection != selection) rtm_delete(m_hSelection);
    m_hSelection = selection;
    m_nSelectionColumn = selection ? rtm_col_index(selection, "Id") : -1;
}

int CRepositoryMap::IsSelected(HRTMROW pos) {
    if (!m_hSelection || m_nSelectionColumn < 0) return 0;
    const uint32_t id = Id(pos);
    // Id 0 stands for removed and newly added rows, which must not match a selection row by
    // chance.
    if (id == 0) return 0;
    return rtm_find_row(m_hSelection, m_nSelectionColumn, static_cast<RTM_VAL>(id)) ? 1 : 0;
}

// Without a context or a valid row nothing is written, so the caller's context keeps its earlier
// values.
void CRepositoryMap::InitializeFactoryContext(CQVFactoryContext* context, HRTMROW pos) {
    if (!context) return;
    const HRTMROW row = Resolve(pos);
    if (!row) return;
    context->m_strName = Name(row) ? Name(row) : "";
    context->m_nClassId = static_cast<unsigned short>(ClassId(row));
    context->m_nId = Id(row);
    context->m_bArchive = IsArchive(row);
    context->m_nParentId = ParentId(row);
    context->m_nParentRel = ParentRel(row);
}
