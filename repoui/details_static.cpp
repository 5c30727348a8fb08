// CStdDetailsStatic's text: a text the dialog gives, or the details of one diagram read through
// the object-model library's "Diagram Get Details" query and its stored description.
#include <cstring>
#include <strings.h>

#include "objmodel/qvapi.h"
#include "repoui/connect_map_ids.h"
#include "repoui/date_cell.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"
#include "repoui/std_controls.h"
#include "uibase/utility.h"

namespace {

constexpr int kDescriptionLimit = CStdDescriptionEdit::kLimit;

// A cell of the first details row, or null when the column is missing or the cell is NULL.
const RTM_VAL* CellOf(HRTM table, HRTMROW row, const char* column, RTM_VAL* value) {
    if (!rtm_col_exists(table, column)) return nullptr;
    const int index = rtm_col_index(table, column);
    if (rtm_is_null(index, row)) return nullptr;
    *value = rtm_row_val(index, row);
    return value;
}

const char* TextOf(HRTM table, HRTMROW row, const char* column) {
    RTM_VAL value = 0;
    return CellOf(table, row, column, &value) && value ? reinterpret_cast<const char*>(value) : "";
}

long NumberOf(HRTM table, HRTMROW row, const char* column) {
    RTM_VAL value = 0;
    return CellOf(table, row, column, &value) ? static_cast<long>(value) : 0;
}

const RTMDATETIME* DateOf(HRTM table, HRTMROW row, const char* column) {
    RTM_VAL value = 0;
    if (!CellOf(table, row, column, &value) || value == 0 || value == -1) return nullptr;
    return reinterpret_cast<const RTMDATETIME*>(value);
}

CString Formatted(UINT id, long number) {
    CString format, text;
    format.LoadString(id);
    text.Format(format, number);
    return text;
}

} // namespace

void CStdDetailsStatic::Update(const char* text) {
    if (m_hWnd) SetWindowText(text ? text : "");
}

void CStdDetailsStatic::Update(HQVOBJ object) {
    CString text;
    const char* className = object ? QVObjectClass(object) : nullptr;
    const CQVBaseApp* app = QVGetBaseApp();
    if (className && strcasecmp(className, "Diagram") == 0 && app) {
        CRtmHolder details(
            QVQueryExecute(app->GetCurrentRepository(), "Diagram Get Details", object, nullptr, 1));
        const HRTM t = details.Get();
        if (const HRTMROW row = t ? rtm_nth_row(t, 0) : 0) {
            const CString entities =
                Formatted(IDS_QV_DETAILS_ENTITIES, NumberOf(t, row, "Entity_Count"));
            const CString objects =
                Formatted(IDS_QV_DETAILS_OBJECTS, NumberOf(t, row, "Object_Count"));
            text = TextOf(t, row, "Object_Name");
            CString line;
            const RTMDATETIME* created = DateOf(t, row, "Created");
            AfxFormatString2(line, IDS_QV_MAP_CREATED_BY_ON, TextOf(t, row, "Created_By"),
                             created ? FormatDateTime(*created) : CString());
            text += line;
            // A date without a day of month: never updated.
            const RTMDATETIME* updated = DateOf(t, row, "Updated");
            AfxFormatString2(line, IDS_QV_MAP_UPDATED_BY_ON, TextOf(t, row, "Updated_By"),
                             updated && updated->day != 0 ? FormatDateTime(*updated)
                                                          : CString("-"));
            text += line;
            text += entities;
            text += objects;
            // Descriptions are read into 250 characters, the length the description field
            // takes.
            const char* description = QVObjectRetrieveDescription(object);
            if (description && *description) {
                text += "\r\n\"";
                text += CString(description).Left(kDescriptionLimit);
                text += "\"";
            }
        }
    }
    Update(static_cast<const char*>(text));
}

CString CStdDetailsStatic::FormatDateTime(const RTMDATETIME& when) {
    const struct tm t = QVTmOfDateCell(when);
    CString date, time;
    HNPrintTime(&date, &time, &t, 1);
    if (date.IsEmpty() && time.IsEmpty()) return CString();
    return time + " " + date;
}
