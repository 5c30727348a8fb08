// The report runner.
#include "reportdefs/report_runner.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "platform/mfc/cstring.h"
#include "platform/win/msgbox.h"
#include "reportdefs/option_iterator.h"
#include "reportdefs/report.h"
#include "reportdefs/report_lists.h"
#include "rowtable/rowtable.h"

namespace {

// Module state of the run (see the header: one run at a time).
int g_scratchCounter = 0;
int g_columnCounter = 0;
int g_objectCounter = 0;
int g_levels[REPEDIT_LEVELS] = {};

struct Piece {
    HRTM table;
    bool repeat;
};

HRTM NewScratch() {
    CString name;
    name.Format("Scratch%d", g_scratchCounter++);
    return rtm_create(name, 1, 1);
}

std::string TitlePath(COption* option) {
    std::vector<COption*> chain;
    for (COption* o = option; o; o = o->GetParent())
        chain.push_back(o);
    std::string path = chain.back()->GetLabel();
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        if ((*it)->IsInTitle()) path += std::string(" ") + (*it)->GetLabel();
    return path;
}

void ClearLevels(int level) {
    for (int& entry : g_levels)
        if (entry >= level) entry = 0;
}

HRTM WindowColumn(bool withRow) {
    const HRTM t = NewScratch();
    rtm_col_add(t, RTM_INT32, "~^u1.1.1^us1<RepEdit>HWND");
    if (withRow)
        rtm_row_set(t, rtm_row_add(t), 0,
                    static_cast<RTM_VAL>(reinterpret_cast<uintptr_t>(kdmGetCurrentWindow())));
    return t;
}

RTM_VAL ParameterValue(int id, REPORTCONTEXT* c) {
    switch (id) {
    case REPEDIT_ENTITY:
        return EntGetId(static_cast<KDMHANDLE>(c->hEntity));
    case REPEDIT_TABLE:
        return EntGetId(static_cast<KDMHANDLE>(c->hTable));
    case REPEDIT_ATTRIBUTE:
        return static_cast<RTM_VAL>(c->hAttribute);
    case REPEDIT_COLUMN:
        return static_cast<RTM_VAL>(c->hColumn);
    default:
        return 0;
    }
}

bool IsLevelFree(int entry, int level) {
    return entry == 0 || entry == level || entry == level - 1;
}

// A value column: its parameter columns (when editable) and its titled value column; with a
// context, one row each.
void AddValueColumn(COption* child, REPORTCONTEXT* c, int level, std::vector<Piece>& pieces) {
    bool editable = child->IsEditable() != 0;
    const int count = child->GetEditParamCount();
    for (int i = 0; editable && i < count; ++i) {
        const int id = child->GetEditParamClass(i);
        editable = id >= 0 && id < REPEDIT_LEVELS && IsLevelFree(g_levels[id], level);
    }
    CString title = "+";
    if (editable) {
        title.Format("+^ut1<EDITING REPORT>^ue1.%d.%d", g_columnCounter++,
                     child->GetEditParamClass(0));
        if (child->HasEditArgument()) {
            CString argument;
            if (child->GetKind() == ROK_UDP_COLUMN)
                argument.Format("^uc1.%d<%s>", g_columnCounter++, child->GetLabel());
            else
                argument.Format("^un1.%d<%ld>", g_columnCounter++,
                                static_cast<long>(child->GetInstanceId()));
            title += argument;
        }
        for (int i = 1; i < count; ++i) {
            const int id = child->GetEditParamClass(i);
            if (g_levels[id] != 0) continue;
            g_levels[id] = level;
            CString name;
            name.Format("~^u1.%d.%dParam%d", g_columnCounter++, id, id);
            const HRTM t = NewScratch();
            rtm_col_add(t, RTM_INT32, name);
            if (c) rtm_row_set(t, rtm_row_add(t), 0, ParameterValue(id, c));
            pieces.push_back({t, true});
        }
    }
    const HRTM t = NewScratch();
    rtm_col_add(t, RTM_STRING, (title + TitlePath(child).c_str()));
    if (c) {
        const char* text = nullptr;
        int mustFree = 0;
        static_cast<COptionLeaf*>(child)->GetValue(&text, c, &mustFree);
        const HRTMROW row = rtm_row_add(t);
        if (text) rtm_row_set(t, row, 0, reinterpret_cast<RTM_VAL>(text));
        if (text && mustFree) kdmFreeMem(const_cast<char*>(text));
    }
    pieces.push_back({t, true});
}

void Brace(HRTM t) {
    const int last = rtm_get_ncols(t) - 1;
    rtm_col_rename(t, last, (CString("}") + rtm_col_name(t, last)));
    rtm_col_rename(t, 0, (CString("{") + rtm_col_name(t, 0)));
}

// Joins b to the right of a (b is deleted); a may be 0.
HRTM Join(HRTM a, HRTM b) {
    if (!a) return b;
    const int first = rtm_get_ncols(a);
    const int columns = rtm_get_ncols(b);
    for (int i = 0; i < columns; ++i)
        rtm_col_add(a, rtm_col_type(b, i), rtm_col_name(b, i));
    const UINT rows = rtm_get_nrows(b);
    for (UINT r = 0; r < rows; ++r) {
        const HRTMROW from = rtm_nth_row(b, r);
        const HRTMROW to = r < rtm_get_nrows(a) ? rtm_nth_row(a, r) : rtm_row_add(a);
        for (int i = 0; i < columns; ++i)
            if (!rtm_is_null(i, from)) rtm_row_set(a, to, first + i, rtm_row_val(i, from));
    }
    rtm_delete(b);
    return a;
}

HRTM JoinPieces(const std::vector<Piece>& pieces, HRTM hidden) {
    HRTM joined = hidden;
    for (const Piece& p : pieces)
        joined = Join(joined, p.table);
    return joined;
}

HRTM HeaderOnly(COption* option, int level) {
    ClearLevels(level);
    std::vector<Piece> pieces;
    if (level == 1) {
        g_columnCounter = 2;
        pieces.push_back({WindowColumn(false), true});
    }
    for (COption* child = option->GetFirstChild(); child; child = child->GetNext()) {
        if (!child->IsSelected()) continue;
        const REPORT_OPTION_KIND kind = child->GetKind();
        if (kind == ROK_COLUMN || kind == ROK_UDP_COLUMN) {
            AddValueColumn(child, nullptr, level, pieces);
        } else if (kind == ROK_SUBREPORT || kind == ROK_GROUP) {
            const HRTM sub = HeaderOnly(child, level + 1);
            if (!sub) continue;
            if (kind == ROK_SUBREPORT) Brace(sub);
            pieces.push_back({sub, false});
        }
    }
    HRTM hidden = 0;
    if (option->GetKind() == ROK_SUBREPORT) {
        hidden = NewScratch();
        rtm_col_add(hidden, RTM_INT16, "~Hidden");
    }
    return JoinPieces(pieces, hidden);
}

HRTM Append(HRTM result, HRTM joined) {
    if (!result) {
        const HRTM copy = rtm_append(0, joined);
        rtm_delete(joined);
        return copy;
    }
    if (rtm_get_ncols(result) == rtm_get_ncols(joined)) rtm_append(result, joined);
    rtm_delete(joined);
    return result;
}

HRTM Run(COption* option, REPORTCONTEXT* c, int level, int progress) {
    if (level == 1) g_objectCounter = 1;
    c->pOption = option;
    COptionIterator* iterator = option->CreateIterator(c);
    if (!iterator) return 0;
    if (!iterator->Start(c)) {
        delete iterator;
        return HeaderOnly(option, level);
    }
    HRTM result = 0;
    const int remembered = g_columnCounter;
    do {
        std::vector<Piece> pieces;
        g_columnCounter = level == 1 ? 2 : remembered;
        ClearLevels(level);
        if (level == 1) pieces.push_back({WindowColumn(true), true});
        for (COption* child = option->GetFirstChild(); child; child = child->GetNext()) {
            if (!child->IsSelected()) continue;
            const REPORT_OPTION_KIND kind = child->GetKind();
            if (kind == ROK_COLUMN || kind == ROK_UDP_COLUMN) {
                AddValueColumn(child, c, level, pieces);
            } else if (kind == ROK_SUBREPORT || kind == ROK_GROUP) {
                const HRTM sub = Run(child, c, level + 1, 1);
                if (!sub) continue;
                if (kind == ROK_SUBREPORT) Brace(sub);
                pieces.push_back({sub, false});
            }
        }
        UINT rows = 1;
        for (const Piece& p : pieces)
            rows = std::max(rows, rtm_get_nrows(p.table));
        for (const Piece& p : pieces) {
            if (!p.repeat || rows <= 1) continue;
            const HRTMROW first = rtm_nth_row(p.table, 0);
            const bool null = rtm_is_null(0, first) != 0;
            const RTM_VAL value = rtm_row_val(0, first);
            for (UINT r = 1; r < rows; ++r) {
                const HRTMROW row = rtm_row_add(p.table);
                if (!null) rtm_row_set(p.table, row, 0, value);
            }
        }
        HRTM hidden = 0;
        if (option->GetKind() == ROK_SUBREPORT) {
            hidden = NewScratch();
            rtm_col_add(hidden, RTM_INT16, "~Hidden");
            ++g_objectCounter;
            for (UINT r = 0; r < rows; ++r)
                rtm_row_set(hidden, rtm_row_add(hidden), 0, g_objectCounter);
        }
        if (!pieces.empty())
            rtm_col_rename(pieces.front().table, 0,
                           (CString("|") + rtm_col_name(pieces.front().table, 0)));
        const HRTM joined = JoinPieces(pieces, hidden);
        if (joined) result = Append(result, joined);
        if (progress && level == 1 && BrowserCallBack &&
            BrowserCallBack(nSessionID, nullptr, nullptr,
                            static_cast<int>(rtm_get_nrows(result))) == 0) {
            // The walk is ended, not abandoned: the iterator releases its list and puts the
            // context back as at the end of any walk.
            while (iterator->Next(c)) {
            }
            delete iterator;
            rtm_delete(result);
            return 0;
        }
    } while (iterator->Next(c));
    delete iterator;
    return result;
}

} // namespace

short BuildReportRTM(COption* option, REPORTCONTEXT* context, int level, int progress) {
    if (!option || !context) return 0;
    return static_cast<short>(Run(option, context, level, progress));
}

void GetOptionTitlePath(COption* option, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const std::string path = option ? TitlePath(option) : std::string();
    std::strncpy(buffer, path.c_str(), static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
}

short BuildReportRTMByName(char* path) {
    REPORTCONTEXT context{};
    context.hWindow = kdmGetCurrentWindow();
    context.nDBMS = static_cast<uintptr_t>(KadmoGetDBMS(context.hWindow));
    context.nClient = static_cast<uintptr_t>(KadmoGetClient(context.hWindow));
    if (context.nDBMS == 0) {
        MessageBoxA(nullptr, "No Current Diagram!", "Harnwick Kadmo/KDX",
                    MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    CReport* found = nullptr;
    if (!FindReport(path, &found)) return 0;
    CReport copy(*found);
    COptionTree* root = copy.GetOptions();
    if (!root || !root->IsSelected()) {
        MessageBoxA(nullptr, "No Options Selected!", "Harnwick Kadmo/KDX",
                    MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const HRTM result = Run(root, &context, 1, 1);
    if (result) {
        const char* file = kdmGetFileName(context.hWindow);
        CString name;
        if (file && *file) name.Format("@<%s>", file);
        rtm_rename(result, name);
    }
    return static_cast<short>(result);
}

namespace {

void AddListRows(HRTM table, CMapStringToPtr* list, const CString& prefix, int canEdit) {
    POSITION pos = list->GetStartPosition();
    while (pos) {
        CString name;
        void* value = nullptr;
        list->GetNextAssoc(pos, name, value);
        const HRTMROW row = rtm_row_add(table);
        // The browser lists a report under the last part of its key; the path keeps the whole.
        const int caret = name.ReverseFind('^');
        const CString shown = caret < 0 ? name : name.Mid(caret + 1);
        rtm_row_set(table, row, 0, reinterpret_cast<RTM_VAL>(static_cast<LPCTSTR>(shown)));
        const CString path = prefix + name;
        rtm_row_set(table, row, 1, reinterpret_cast<RTM_VAL>(static_cast<LPCTSTR>(path)));
        rtm_row_set(table, row, 2, canEdit);
        rtm_row_set(table, row, 3, 1);
        rtm_row_set(table, row, 4,
                    reinterpret_cast<RTM_VAL>(
                        static_cast<LPCTSTR>(static_cast<CReport*>(value)->GetDef())));
    }
}

} // namespace

short BuildReportRTMList(void) {
    zRootPath = "1^Kadmo Reports[" + zCurrentReportFile + "]^";
    const HRTM table = rtm_create("Report List", 5, 1);
    rtm_col_add(table, RTM_STRING, "Name");
    rtm_col_add(table, RTM_STRING, "Path");
    rtm_col_add(table, RTM_INT32, "Can Edit Report");
    rtm_col_add(table, RTM_INT32, "Can Edit Object");
    rtm_col_add(table, RTM_STRING, "Definition");
    if (pReportList) AddListRows(table, pReportList, zRootPath, 1);
    if (pQVReportList) {
        zQVRootPath = "6^Shared Kadmo Reports^";
        AddListRows(table, pQVReportList, zQVRootPath, bQVAdmin);
    }
    return static_cast<short>(table);
}
