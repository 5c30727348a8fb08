// CRepositoryMap: the client's picture of a repository's content. It holds the result of the
// named query "Library Trees" (one row per object, depth first: the repository, its libraries,
// their diagrams and persistence units, and below those subject areas, snapshots and versions)
// as one row table, with a cursor over it, navigation by tree relation, lookups by id and name,
// typed readers, an information text for tool tips, icons, and a second table of selected ids.
//
// A position argument `pos` is a row handle of the map's table; pos 0 stands for the cursor, and
// with no cursor a call gives its neutral result (0 or NULL).
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "rowtable/rowtable.h"

class CBitmap;

class SUITE_EXPORT CRepositoryMap {
  public:
    CRepositoryMap();
    // Copies never share tables: the source's table and selection are copied row for row; the
    // cursor moves to the row of the same number in the copy.
    CRepositoryMap(const CRepositoryMap& source);
    // Like the copy constructor, except that the target keeps its own query variant.
    CRepositoryMap& operator=(const CRepositoryMap& source);
    virtual ~CRepositoryMap();

    // ---- Life cycle ----
    // The query variant ("Repository Map To Diagrams", ...) the next Attach passes to the server.
    void SetQuery(LPCTSTR variant);
    LPCTSTR GetQuery() const { return m_strQuery; }
    // Runs "Library Trees" for the repository. A repository of 0 leaves the map detached and
    // gives 1; no table from the server gives 0 (and the map stays detached); else 1.
    int Attach(HQVOBJ repository);
    void Detach();
    int IsAttached() const { return m_hRepository != 0 ? 1 : 0; }
    HQVOBJ GetRepositoryHandle() const { return m_hRepository; }
    HRTM GetLibraryTreesHandle() const { return m_hTable; }
    UINT GetCount() const { return m_nCount; }
    HRTMROW CurrentPos() const { return m_hCursor; }
    void Goto(HRTMROW pos) { m_hCursor = pos; }
    uint32_t GetSessionId() const { return m_nSessionId; }
    // Reruns the map's query; 0 when the library fails. The cursor stays on its object when the
    // object is still listed.
    int RebuildRepository();

    // ---- Navigation (0 = no such row; the Go forms move the cursor only to a row) ----
    HRTMROW Start();
    HRTMROW Next();
    HRTMROW Over(HRTMROW pos = 0); // next sibling
    HRTMROW Back(HRTMROW pos = 0); // previous sibling
    HRTMROW Down(HRTMROW pos = 0); // first child
    HRTMROW Up(HRTMROW pos = 0);   // parent
    HRTMROW GoOver(HRTMROW pos = 0);
    HRTMROW GoBack(HRTMROW pos = 0);
    HRTMROW GoDown(HRTMROW pos = 0);
    HRTMROW GoUp(HRTMROW pos = 0);

    // ---- Lookups (a found row becomes the cursor) ----
    HRTMROW Find(uint32_t id);
    // parent 0, level < 0: the first row of that exact name; parent 0, level >= 0: the first row
    // of that level and name ignoring case; parent given: the first row of that exact name in the
    // parent's subtree (of that level when level >= 0).
    HRTMROW Find(LPCTSTR name, uint32_t parentId, int level);

    // ---- Readers ----
    uint32_t Id(HRTMROW pos = 0);
    uint32_t ParentId(HRTMROW pos = 0);
    uint32_t ClassId(HRTMROW pos = 0);
    uint32_t Container(HRTMROW pos = 0);
    unsigned short ParentRel(HRTMROW pos = 0);
    unsigned short Level(HRTMROW pos = 0);
    LPCTSTR Name(HRTMROW pos = 0);
    LPCTSTR Class(HRTMROW pos = 0);
    LPCTSTR CreatedBy(HRTMROW pos = 0);
    LPCTSTR UpdatedBy(HRTMROW pos = 0);
    const RTMDATETIME* CreateTime(HRTMROW pos = 0);
    const RTMDATETIME* UpdateTime(HRTMROW pos = 0);
    uint32_t EntityCount(HRTMROW pos = 0);
    uint32_t ObjectCount(HRTMROW pos = 0);
    uint32_t LockedBy(HRTMROW pos = 0);
    unsigned short Accesses(HRTMROW pos = 0);
    int IsArchive(HRTMROW pos = 0);
    LPCTSTR Type(HRTMROW pos = 0);        // "" for NULL
    LPCTSTR Description(HRTMROW pos = 0); // NULL for NULL or empty
    int IsTemplate(HRTMROW pos = 0);
    // The id of the outermost library above the row (the row included); 0 when none.
    uint32_t Library(HRTMROW pos = 0);
    int IsAutoArchive(HRTMROW pos = 0);
    int IsUdEnabled(HRTMROW pos = 0);
    // Whether a snapshot follows the row before the next object of the row's class; the cursor
    // is left on the row.
    int ContainsArchives(HRTMROW pos = 0);
    // Name, creation and update lines, counts, open or locked state and (when asked) the quoted
    // description, lines separated by "\r\n". 0 when there is no row.
    int InfoString(CString& out, int withDescription, HRTMROW pos = 0);

    // ---- Icons (the application's pictures; NULL when none) ----
    CBitmap* Icon(HRTMROW pos = 0);
    CBitmap* FolderIcon(HRTMROW pos = 0);
    // Locked by the map's session, locked by another session, used without a lock, or NULL.
    CBitmap* LockIcon(HRTMROW pos = 0);
    int IconWidth(HRTMROW pos = 0);
    int IconHeight(HRTMROW pos = 0);
    int FolderIconWidth(HRTMROW pos = 0);
    int FolderIconHeight(HRTMROW pos = 0);

    // ---- Changes to the map's own table (the repository is not touched) ----
    void SetName(LPCTSTR name, HRTMROW pos = 0);
    void SetLockedBy(HRTMROW pos = 0);
    // The row's id becomes NULL so that lookups by id no longer find it; the count drops by 1.
    void RemoveItem(HRTMROW pos = 0);
    // Appends a row for the object below the container's row (with id 0).
    void AddObjectToRepositoryMap(uint32_t id, HQVOBJ object, uint32_t containerId);
    // Takes ownership of a table of selected ids (column "Id"); 0 clears the selection.
    void Select(HRTM selection);
    int IsSelected(HRTMROW pos = 0);
    void InitializeFactoryContext(CQVFactoryContext* context, HRTMROW pos = 0);

    // The columns of "Library Trees", in the order the map looks them up.
    enum Column {
        colId,
        colParentId,
        colParentRel,
        colName,
        colClass,
        colClassId,
        colType,
        colContainer,
        colCreated,
        colCreatedBy,
        colUpdated,
        colUpdatedBy,
        colEntityCount,
        colObjectCount,
        colLockedBy,
        colAccesses,
        colLevel,
        colParentRowNumber,
        colDescription,
        colAutoArchive,
        colIsArchive,
        colIsTemplate,
        colUdEnabled,
        kColumnCount
    };
    // The application's pictures the map draws with, in this order of resource ids.
    enum { kBitmapCount = 17 };
    static const UINT s_bitmapIds[kBitmapCount];

  private:
    void CopyFrom(const CRepositoryMap& source);
    // Row count, column indexes and bitmap pointers from the current table.
    void Refresh();
    // The row a position argument stands for: pos, or the cursor for 0; 0 when it is no row of
    // the map's table.
    HRTMROW Resolve(HRTMROW pos) const;
    HRTMROW Row(UINT number) const;
    // How far navigation may go: every row of the table, removed ones included.
    UINT NavigationEnd() const;
    bool HasColumn(int column) const { return m_hTable && m_nColumns[column] >= 0; }
    bool IsNull(int column, HRTMROW row) const;
    RTM_VAL Value(int column, HRTMROW row) const;
    long Number(int column, HRTMROW row) const;  // 0 for NULL
    LPCTSTR Text(int column, HRTMROW row) const; // NULL for NULL
    uint16_t RowLevel(HRTMROW row) const;
    // The row of a library walking up from the row (the row included), nearest or outermost.
    HRTMROW LibraryRow(HRTMROW row, bool outermost);
    HRTMROW FindIdRow(uint32_t id) const;
    bool LibraryFlag(int column, HRTMROW pos);
    CBitmap* Picture(UINT id) const;

    CString m_strQuery;
    HRTM m_hTable = 0;
    HRTMROW m_hCursor = 0;
    UINT m_nCount = 0;
    int m_nColumns[kColumnCount];
    CBitmap* m_pBitmaps[kBitmapCount];
    HQVOBJ m_hRepository = 0;
    HRTM m_hSelection = 0;
    int m_nSelectionColumn = -1;
    uint32_t m_nSessionId = 0;
};
