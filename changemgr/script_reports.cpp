// The report server of the review window and its three kinds of report table.
#include "changemgr/script_reports.h"

#include <cstring>
#include <functional>

#include "changemgr/display_item.h"
#include "changemgr/module_state.h"
#include "changemgr/script_frame.h"
#include "changemgr/utilities.h"
#include "objmodel/qvapi.h"

namespace {

// Answers the report browser's requests on behalf of the current review window and builds the row
// tables for its reports. ScriptReportServer passes list and run requests on to the frame, with
// the browser's progress procedure packed into a ReportProgress. The Make functions fill a
// ReportTable from a display list or from a walk over an object's contents. ReportTable owns its
// table until Release hands it to the caller, so a run that is stopped returns 0 and its partial
// table is deleted on the way out.
RTM_VAL Text(const char* text) {
    return reinterpret_cast<RTM_VAL>(text);
}

// A table under construction: columns by name, cells set by name.
class ReportTable {
  public:
    // A cache size below 1 becomes 1; without this the cast to UINT would turn -1 into 4294967295
    // rows.
    ReportTable(const char* name, int rowsInCache, int columns)
        : m_table(rtm_create(name, static_cast<UINT>(rowsInCache > 0 ? rowsInCache : 1), columns)) {
    }
    void Column(int type, const char* name, BOOL startsNull = FALSE) {
        const int column = rtm_col_add(m_table, type, name);
        if (startsNull) rtm_col_init_null(m_table, column);
    }
    HRTMROW AddRow() { return rtm_row_add(m_table); }
    // Looks the column up by name on each call, so the name must be spelled as it was given to
    // Column, with marks such as ~# and + included.
    void Set(HRTMROW row, const char* column, RTM_VAL value) {
        rtm_row_set(m_table, row, rtm_col_index(m_table, column), value);
    }
    // The class id, class, id, name and designation of an object into the named columns (a
    // null name leaves that column out).
    void SetObject(HRTMROW row, HQVOBJ object, const char* classId, const char* className,
                   const char* id, const char* name, const char* designation) {
        // Without an object none of the named cells is set. In the match report this is the case
        // for an object that has no "Context".
        if (!object) return;
        if (classId) Set(row, classId, QVObjectClassId(object));
        if (className) Set(row, className, Text(QVObjectClass(object)));
        if (id) Set(row, id, static_cast<RTM_VAL>(QVObjectId(object)));
        if (name) Set(row, name, Text(QVObjectName(object)));
        if (designation) {
            // Zeroed first, so the designation is an empty string if the call writes nothing.
            char text[512] = {};
            QVObjectDesignation(object, text, sizeof text, 0);
            Set(row, designation, Text(text));
        }
    }
    // Passes ownership to the caller. Clearing m_table keeps the destructor from deleting the
    // table that was just handed out, so this must be the last use of the object.
    HRTM Release() {
        const HRTM table = m_table;
        m_table = 0;
        return table;
    }
    // Finds a table here only when Release was not reached, as on the early returns of a stopped
    // report.
    ~ReportTable() {
        if (m_table) rtm_delete(m_table);
    }

  private:
    HRTM m_table;
};

// The value under a property name in an item's popup table; empty when none.
CString PopupValue(HRTM popup, const char* property) {
    // The first character is read to detect an empty name, so property must not be null.
    if (!popup || !*property) return CString();
    const int propertyColumn = rtm_col_index(popup, "property");
    const int valueColumn = rtm_col_index(popup, "value");
    const HRTMROW row = rtm_find_row(popup, propertyColumn, Text(property));
    if (!row) return CString();
    const char* value = reinterpret_cast<const char*>(rtm_row_val(valueColumn, row));
    // The CString holds its own copy of the text, so the result outlives the popup table, which
    // the callers delete soon after.
    return value ? CString(value) : CString();
}

// Tells a property that is missing from the popup table from one whose value is empty; PopupValue
// returns an empty string for both.
BOOL HasValue(HRTM popup, const char* property) {
    if (!popup || !*property) return FALSE;
    return rtm_find_row(popup, rtm_col_index(popup, "property"), Text(property)) != 0;
}

CString PropertyOf(HQVITEM item) {
    char name[128] = {};
    // The call is told 127 of the 128 bytes, so the last one stays zero and ends the name even if
    // the rest is filled. An untouched buffer gives an empty name.
    QVUpdateDisplayGetObjectProperty(item, name, 127);
    return name;
}

// Counts a row and tells the browser after every tenth.
BOOL CountRow(long* count, const ReportProgress& progress) {
    ++*count;
    // Counts 1 to 9 return TRUE without a call; count 10 calls the browser, and its answer decides
    // whether the report goes on. Without a progress procedure Tell returns TRUE, so the report
    // runs to its end.
    return *count % 10 != 0 || progress.Tell(nullptr, nullptr, *count);
}

// Walks the reviewed object's contents: fn(object) for each object with an "Image". FALSE when
// the iterator cannot be made or fn asked to stop (*stopped then).
BOOL WalkMatches(HQVOBJ object, const std::function<BOOL(HQVOBJ, HQVOBJ)>& fn) {
    // The result says only whether the iterator could be made: a walk that fn ended early still
    // returns TRUE. A caller that can stop must therefore keep its own flag, as MakeMatchReport
    // does with *stopped.
    HQVOBJ iterator = 0;
    if (QVIteratorCreate(object, 0, &iterator) != 0 || !iterator) return FALSE;
    BOOL goOn = TRUE;
    // Objects without an "Image" are passed over and leave goOn as it was. When fn returns FALSE
    // the loop ends through its condition, not by a return, so the iterator is still dropped
    // below.
    for (HQVOBJ source = QVIteratorFirst(iterator); source && goOn;
         source = QVIteratorNext(iterator))
        if (const HQVOBJ image = QVObjectAssociation(source, "Image", 0)) goOn = fn(source, image);
    QVObjectDrop(iterator);
    return TRUE;
}

} // namespace

// Writes one row per display list item, or per top-level item if topLevelOnly is set. An empty
// list gives a table with columns but no rows; 0 is returned only for a stop.
HRTM MakeUpdateScriptReport(const QVDISPLAYLIST* list, BOOL topLevelOnly, int rowsInCache,
                            const char* heading, const ReportProgress& progress, BOOL* stopped) {
    *stopped = FALSE;
    // Sends the heading with a row count of 0 before any row exists. The answer is not looked at;
    // a stop is taken only from CountRow.
    progress.Tell("$Rename", heading, 0);
    ReportTable table("update script report", rowsInCache, 9);
    table.Column(RTM_STRING, "Operation");
    table.Column(RTM_INT16, "~Class Id");
    table.Column(RTM_STRING, "Class");
    table.Column(RTM_INT32, "~#Object Id");
    table.Column(RTM_STRING, "~#Object Name");
    table.Column(RTM_STRING, "Object");
    table.Column(RTM_STRING, "Property", TRUE);
    table.Column(RTM_STRING, "+Value", TRUE);
    table.Column(RTM_INT16, "Cancelled");
    table.Column(RTM_INT16, "Prohibited");
    long count = 0;
    // The empty test comes before nCount is read, and && skips that read when the list is empty.
    for (uint32_t i = 0; !IsEmptyList(list) && i < list->nCount; ++i) {
        const HQVITEM item = list->pItems[i];
        if (topLevelOnly && !GetItemProp(item, kItemTopLevel)) continue;
        const HRTMROW row = table.AddRow();
        const int operation = ItemOperationOf(item);
        const CString operationText = OperationText(operation);
        table.Set(row, "Operation", Text(operationText));
        table.SetObject(row, ItemObject(item), "~Class Id", "Class", "~#Object Id", "~#Object Name",
                        "Object");
        if (operation == kOpUpdate) {
            // The popup table belongs to this code and may be 0. The property name comes from the
            // item itself, so "Property" can be filled while "+Value" stays unset.
            const HRTM popup = QVUpdateDisplayGetPopupInfo(item);
            const CString property = PropertyOf(item);
            if (!property.IsEmpty()) {
                table.Set(row, "Property", Text(property));
                if (popup) table.Set(row, "+Value", Text(PopupValue(popup, property)));
            }
            // Deleted before CountRow, because a stop returns from there and would leave the table
            // behind.
            if (popup) rtm_delete(popup);
            if (!CountRow(&count, progress)) {
                *stopped = TRUE;
                return 0;
            }
        }
        // An item has a single status, so at most one of the two cells is 1; any other status
        // leaves both at 0.
        const int status = ItemStatusOf(item);
        table.Set(row, "Cancelled", status == kStatusCancelled ? 1 : 0);
        table.Set(row, "Prohibited", status == kStatusProhibited ? 1 : 0);
    }
    return table.Release();
}

// Walks the left list only and reaches the other side through PairedItem, so unpaired operations
// get no row. The object cells and the toggle state are those of the left item.
HRTM MakeConflictsReport(const QVDISPLAYLIST* left, int rowsInCache, const ReportProgress& progress,
                         BOOL* stopped) {
    *stopped = FALSE;
    ReportTable table("conflicts report", rowsInCache, 10);
    table.Column(RTM_INT16, "~Class Id");
    table.Column(RTM_STRING, "Class");
    table.Column(RTM_INT32, "~#Object Id");
    table.Column(RTM_STRING, "~#Object Name");
    table.Column(RTM_STRING, "Object");
    table.Column(RTM_STRING, "File Operation");
    table.Column(RTM_STRING, "Server Operation");
    table.Column(RTM_STRING, "Property", TRUE);
    table.Column(RTM_STRING, "+File Value", TRUE);
    table.Column(RTM_STRING, "+Server Value", TRUE);
    table.Column(RTM_INT16, "Toggled");
    long count = 0;
    for (uint32_t i = 0; !IsEmptyList(left) && i < left->nCount; ++i) {
        const HQVITEM item = left->pItems[i];
        const HQVITEM paired = PairedItem(item);
        if (!paired) continue;
        const HRTMROW row = table.AddRow();
        table.SetObject(row, ItemObject(item), "~Class Id", "Class", "~#Object Id", "~#Object Name",
                        "Object");
        const CString file = OperationText(ItemOperationOf(item));
        const CString server = OperationText(ItemOperationOf(paired));
        table.Set(row, "File Operation", Text(file));
        table.Set(row, "Server Operation", Text(server));
        // One updating side is enough, since the other may be a different kind of operation.
        // Either popup table may then be 0 and is tested on its own.
        if (ItemOperationOf(item) == kOpUpdate || ItemOperationOf(paired) == kOpUpdate) {
            const HRTM leftPopup = QVUpdateDisplayGetPopupInfo(item);
            const HRTM rightPopup = QVUpdateDisplayGetPopupInfo(paired);
            if (leftPopup || rightPopup) {
                // The left item's property name comes first and also serves for the lookup in the
                // right popup table, so both values belong to one property. If the left item names
                // none and the right one updates "Name", the row shows "Name" with a server value
                // and no file value.
                CString property = PropertyOf(item);
                if (leftPopup && !property.IsEmpty()) {
                    table.Set(row, "Property", Text(property));
                    table.Set(row, "+File Value", Text(PopupValue(leftPopup, property)));
                }
                if (rightPopup) {
                    if (property.IsEmpty()) {
                        property = PropertyOf(paired);
                        if (!property.IsEmpty()) table.Set(row, "Property", Text(property));
                    }
                    // The server cell is set only if the right popup table has a row for this
                    // property. Otherwise it stays unset and does not become an empty text.
                    if (HasValue(rightPopup, property))
                        table.Set(row, "+Server Value", Text(PopupValue(rightPopup, property)));
                }
            }
            if (leftPopup) rtm_delete(leftPopup);
            if (rightPopup) rtm_delete(rightPopup);
        }
        table.Set(row, "Toggled", static_cast<RTM_VAL>(GetItemProp(item, kItemToggle)));
        if (!CountRow(&count, progress)) {
            *stopped = TRUE;
            return 0;
        }
    }
    return table.Release();
}

HRTM MakeMatchReport(HQVOBJ object, int rowsInCache, const ReportProgress& progress,
                     BOOL* stopped) {
    *stopped = FALSE;
    ReportTable table("match report", rowsInCache, 18);
    const struct {
        int type;
        const char* name;
    } columns[] = {
        {RTM_INT16, "~Source Class Id"},
        {RTM_STRING, "Source Class"},
        {RTM_INT32, "~#Object Id"},
        {RTM_STRING, "~#Source Object Name"},
        {RTM_STRING, "Source Object"},
        {RTM_INT16, "~Source Owner Class Id"},
        {RTM_STRING, "Source Owner Class"},
        {RTM_INT32, "~#Owner Object Id"},
        {RTM_STRING, "~#Source Owner Object Name"},
        {RTM_STRING, "Source Owner Object"},
        {RTM_INT16, "~Target Class Id"},
        {RTM_STRING, "Target Class"},
        {RTM_STRING, "~#Target Object Name"},
        {RTM_STRING, "Target Object"},
        {RTM_INT16, "~Target Owner Class Id"},
        {RTM_STRING, "Target Owner Class"},
        {RTM_STRING, "~#Target Owner Object Name"},
        {RTM_STRING, "Target Owner Object"},
    };
    // The names in this table must agree with those passed to SetObject below, as cells are found
    // by name.
    for (const auto& c : columns)
        table.Column(c.type, c.name);
    long count = 0;
    const BOOL made = WalkMatches(object, [&](HQVOBJ source, HQVOBJ target) {
        const HRTMROW row = table.AddRow();
        table.SetObject(row, source, "~Source Class Id", "Source Class", "~#Object Id",
                        "~#Source Object Name", "Source Object");
        // The owner is the object's "Context". Target objects and target owners have no id column,
        // hence the null id names further down.
        table.SetObject(row, QVObjectAssociation(source, "Context", 0), "~Source Owner Class Id",
                        "Source Owner Class", "~#Owner Object Id", "~#Source Owner Object Name",
                        "Source Owner Object");
        table.SetObject(row, target, "~Target Class Id", "Target Class", nullptr,
                        "~#Target Object Name", "Target Object");
        table.SetObject(row, QVObjectAssociation(target, "Context", 0), "~Target Owner Class Id",
                        "Target Owner Class", nullptr, "~#Target Owner Object Name",
                        "Target Owner Object");
        if (!CountRow(&count, progress)) {
            *stopped = TRUE;
            return FALSE;
        }
        return TRUE;
    });
    // Both tests are needed, because a stopped walk still counts as made. Either way the result is
    // 0, and *stopped tells the caller which it was.
    if (!made || *stopped) return 0;
    return table.Release();
}

// Uses the same walk as MakeMatchReport, so the number equals the rows of a complete match report
// on the same contents. 0 can mean no matches as well as no iterator.
long CountMatches(HQVOBJ object) {
    long count = 0;
    WalkMatches(object, [&](HQVOBJ, HQVOBJ) {
        ++count;
        return TRUE;
    });
    return count;
}

int ScriptReportServer(void* context, void*, int request, void* first, void* second,
                       HNBROWSEPROGRESSPROC progress) {
    // Fetched anew for each request and null when there is no review window, so each case tests it
    // before use.
    CScriptFrame* frame = CurrentReviewWindow();
    switch (request) {
    case HNBROWSE_REQ_LIST: {
        if (!frame) return HNBROWSE_REFUSED;
        const HRTM list = frame->ListReports();
        *static_cast<short*>(first) = static_cast<short>(list & 0xFFFF);
        return HNBROWSE_DONE;
    }
    case HNBROWSE_REQ_RUN: {
        if (!frame) return HNBROWSE_REFUSED;
        const char* path = static_cast<const char*>(first);
        // Only the part after the last caret names the report: "a^b" gives "b", a path without a
        // caret is taken whole, and a null path gives an empty name.
        const char* caret = path ? std::strrchr(path, '^') : nullptr;
        const char* name = caret ? caret + 1 : (path ? path : "");
        ReportProgress tell;
        tell.proc = progress;
        tell.context = context;
        HRTM table = 0;
        const int result = frame->RunReport(name, tell, &table);
        // The browser's result is written only on success; after a refusal or a stop, second is
        // left untouched.
        if (result == HNBROWSE_DONE) *static_cast<short*>(second) = static_cast<short>(table);
        return result;
    }
    // Answered as done even without a window, since there is then no browsing to end.
    case HNBROWSE_REQ_CLOSING:
        if (frame) frame->EndBrowsing();
        return HNBROWSE_DONE;
    default:
        // Reached only by numbers without a case above: those from 3 to 12 are reported as not
        // served, others such as 13 as refused.
        return request >= 3 && request <= 12 ? HNBROWSE_NOT_SERVED : HNBROWSE_REFUSED;
    }
}
