// The review window's side of the script reports: opening and ending browsing, the list of
// reports it offers and running one by name.
#include <cstdio>

#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"
#include "changemgr/script_reports.h"

namespace {

// The browser's record of the current repository; called with null when browsing ends.
int BrowseContext(uint32_t* record) {
    // The browser's callback carries no frame pointer, so the current review window is looked up;
    // it may be null when browsing ends.
    CScriptFrame* frame = CurrentReviewWindow();
    if (!record) {
        if (frame) {
            frame->EndBrowsing();
            frame->BringWindowToTop();
        }
        return 1;
    }
    // The repository handle goes into the first of the three slots; the other two are zeroed.
    record[0] = static_cast<uint32_t>(ScriptEditorApp().m_hRepository);
    record[1] = 0;
    record[2] = 0;
    return 1;
}

// BrowseContext allocates nothing, so there is nothing to give back.
void BrowseRelease(uint32_t) {}

// One row of the report list.
void AddReport(HRTM table, UINT name, const CString& definition) {
    // This loaded text is also the key: RunReport finds the report by comparing the name with the
    // same string resource.
    const CString text = LoadLibraryString(name);
    const CString path = LoadLibraryString(IDS_CM_REPORT_PATH) + text;
    const HRTMROW row = rtm_row_add(table);
    rtm_row_set(table, row, rtm_col_index(table, "Name"),
                reinterpret_cast<RTM_VAL>(static_cast<const char*>(text)));
    rtm_row_set(table, row, rtm_col_index(table, "Path"),
                reinterpret_cast<RTM_VAL>(static_cast<const char*>(path)));
    rtm_row_set(table, row, rtm_col_index(table, "Definition"),
                reinterpret_cast<RTM_VAL>(static_cast<const char*>(definition)));
    // The two "Can Edit" columns get no value here; ListReports passed them to rtm_col_init_null.
    rtm_row_set(table, row, rtm_col_index(table, "Help Context Id"), 0);
}

// Fills a resource format whose placeholders must match the arguments in order: heading then
// count, or the count alone for the conflicts text with an empty heading. Text beyond 1023
// characters is cut off.
CString Definition(UINT format, const CString& heading, long count) {
    char text[1024];
    if (heading.IsEmpty() && format == IDS_CM_REPORT_CONFLICTS_DEF)
        std::snprintf(text, sizeof text, LoadLibraryString(format), count);
    else
        std::snprintf(text, sizeof text, LoadLibraryString(format),
                      static_cast<const char*>(heading), count);
    return text;
}

} // namespace

void CScriptFrame::OpenReports() {
    // One browsing session at a time; choosing the command again while it is open does nothing.
    if (m_bReportOpen) return;
    if (!HnBrowse(m_hWnd, BrowseContext, BrowseRelease, 0, 0, HNBROWSE_FLAG_REPORTS)) return;
    if (!HnBrowseRegisterReportServer(LoadLibraryString(IDS_CM_REPORT_CLASS), 0, "", nullptr,
                                      ScriptReportServer))
        return;
    // Reached only when the browser is open and the report server registered, so a failure above
    // leaves the window enabled. EndBrowsing undoes this step, the flag, the timer and the
    // registration.
    EnableWindow(FALSE);
    m_bReportOpen = TRUE;
    m_nReportTimer = SetTimer(CM_REPORT_TIMER, HNBROWSE_IDLE_PERIOD, nullptr);
}

void CScriptFrame::EndBrowsing() {
    // Makes a repeated call harmless, so the window is enabled and the server unregistered once
    // per session.
    if (!m_bReportOpen) return;
    m_bReportOpen = FALSE;
    // Enabled before it is brought to the top, since a disabled window could not take the user's
    // input.
    EnableWindow(TRUE);
    BringWindowToTop();
    KillTimer(CM_REPORT_TIMER);
    m_nReportTimer = 0;
    HnBrowseUnregisterReportServer(LoadLibraryString(IDS_CM_REPORT_CLASS), nullptr);
}

HRTM CScriptFrame::ListReports() {
    const HRTM table = rtm_create("script editor reports", 3, 4);
    // AddReport looks columns up by these names, so a renamed column must be changed in both
    // places.
    rtm_col_add(table, RTM_STRING, "Name");
    rtm_col_add(table, RTM_STRING, "Path");
    rtm_col_init_null(table, rtm_col_add(table, RTM_STRING, "Definition"));
    rtm_col_init_null(table, rtm_col_add(table, RTM_INT16, "Can Edit Report"));
    rtm_col_init_null(table, rtm_col_add(table, RTM_INT16, "Can Edit Object"));
    rtm_col_init_null(table, rtm_col_add(table, RTM_INT32, "Help Context Id"));
    CScriptView* left = GetLeftView();
    CScriptView* right = GetRightView();
    if (!HasTwoLists()) {
        // Without a view the caller still gets a valid table, with its columns but no rows.
        if (!left) return table;
        const CString heading = left->Heading().GetTitle();
        const ScriptCounts& c = left->List().Counts();
        // With one list both reports are offered even at a count of zero, unlike the two-list case
        // below. The detailed one counts all operations, the other the top-level ones.
        AddReport(table, IDS_CM_REPORT_DETAILS,
                  Definition(IDS_CM_REPORT_FULL_DEF, heading, c.operations));
        AddReport(table, IDS_CM_REPORT_SCRIPT,
                  Definition(IDS_CM_REPORT_SUMMARY_DEF, heading, c.topLevel));
        return table;
    }
    const struct {
        CScriptView* view;
        UINT details, summary;
    } sides[] = {{left, IDS_CM_REPORT_FILE_DETAILS, IDS_CM_REPORT_FILE},
                 {right, IDS_CM_REPORT_SERVER_DETAILS, IDS_CM_REPORT_SERVER}};
    // A side offers a report only when it has something to show: with 5 operations on the left and
    // none on the right, only the left side's reports can appear.
    for (const auto& side : sides) {
        if (!side.view) continue;
        const CString heading = side.view->Heading().GetTitle();
        const ScriptCounts& c = side.view->List().Counts();
        if (c.operations)
            AddReport(table, side.details,
                      Definition(IDS_CM_REPORT_FULL_DEF, heading, c.operations));
        if (c.topLevel)
            AddReport(table, side.summary,
                      Definition(IDS_CM_REPORT_SUMMARY_DEF, heading, c.topLevel));
    }
    if (right && right->List().Counts().paired)
        AddReport(
            table, IDS_CM_REPORT_CONFLICTS,
            Definition(IDS_CM_REPORT_CONFLICTS_DEF, CString(), right->List().Counts().paired));
    // The matches report is listed only while the object has matches, and the count goes into its
    // definition text.
    if (const long matches = CountMatches(m_hObject)) {
        char text[256];
        std::snprintf(text, sizeof text, LoadLibraryString(IDS_CM_REPORT_MATCHES_DEF), matches);
        AddReport(table, IDS_CM_REPORT_MATCHES, text);
    }
    return table;
}

int CScriptFrame::RunReport(const char* name, const ReportProgress& progress, HRTM* table) {
    *table = 0;
    // A null name becomes an empty string, so the comparisons below never handle a null pointer.
    const CString wanted(name ? name : "");
    BOOL stopped = FALSE;
    // Shared by the script reports. The flag picks both the content and the total handed over with
    // it: for 40 operations of which 12 are top-level, the full report gets 40 and the summary 12.
    // A missing view is refused and leaves the table at 0.
    auto script = [&](CScriptView* view, BOOL topLevelOnly) {
        if (!view) return HNBROWSE_REFUSED;
        const ScriptCounts& c = view->List().Counts();
        *table = MakeUpdateScriptReport(view->List().GetDisplayList(), topLevelOnly,
                                        topLevelOnly ? c.topLevel : c.operations,
                                        view->Heading().GetTitle(), progress, &stopped);
        return stopped ? HNBROWSE_STOPPED : HNBROWSE_DONE;
    };
    // The names accepted here must be those ListReports offers for the same layout; a two-list
    // name is refused in a one-list window.
    if (!HasTwoLists()) {
        if (wanted == LoadLibraryString(IDS_CM_REPORT_DETAILS)) return script(GetLeftView(), FALSE);
        if (wanted == LoadLibraryString(IDS_CM_REPORT_SCRIPT)) return script(GetLeftView(), TRUE);
        return HNBROWSE_REFUSED;
    }
    if (wanted == LoadLibraryString(IDS_CM_REPORT_FILE_DETAILS))
        return script(GetLeftView(), FALSE);
    if (wanted == LoadLibraryString(IDS_CM_REPORT_FILE)) return script(GetLeftView(), TRUE);
    if (wanted == LoadLibraryString(IDS_CM_REPORT_SERVER_DETAILS))
        return script(GetRightView(), FALSE);
    if (wanted == LoadLibraryString(IDS_CM_REPORT_SERVER)) return script(GetRightView(), TRUE);
    if (wanted == LoadLibraryString(IDS_CM_REPORT_CONFLICTS)) {
        CScriptView* left = GetLeftView();
        if (!left) return HNBROWSE_REFUSED;
        *table = MakeConflictsReport(left->List().GetDisplayList(), left->List().Counts().paired,
                                     progress, &stopped);
        return stopped ? HNBROWSE_STOPPED : HNBROWSE_DONE;
    }
    if (wanted == LoadLibraryString(IDS_CM_REPORT_MATCHES)) {
        *table = MakeMatchReport(m_hObject, static_cast<int>(CountMatches(m_hObject)), progress,
                                 &stopped);
        // A stop is tested first, so that a run the user broke off is not reported as refused if
        // it yields no table.
        if (stopped) return HNBROWSE_STOPPED;
        return *table ? HNBROWSE_DONE : HNBROWSE_REFUSED;
    }
    // The name matched no report of this layout; the table stays 0.
    return HNBROWSE_REFUSED;
}
