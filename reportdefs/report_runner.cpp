// The report runner.
#include "reportdefs/report_runner.h"

#include <algorithm>
#include <cstring>
#include <optional>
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

// A run builds its rows in memory and makes a row table only for its result. Each value, parameter,
// window and object-number column is a piece of one column; an object's pieces are joined side by
// side into a block, and the blocks of one walk are appended under each other. Texts go once into
// the run's text store; a cell holds the offset of its text there, or its number.
//
// Hosts know the result by its handle and name, which came from the scratch tables an earlier form
// of the runner made for every piece: the first piece's table gave its name ("Scratch<n>", n
// counted over the life of the module) and the result took the lowest free slot of the registry
// at the time. The run still counts those names and, in `Shadow`, the slots those tables would
// take and give back, so that the result keeps both.

// An unset cell reads as the empty text or 0, as a cell of a row table that was never set does.
struct Cell {
    RTM_VAL value = 0; // a number, or the offset of a text in g_texts
    bool set = false;
};

struct Column {
    int type = RTM_STRING;
    std::string title;       // only in blocks whose titles reach the result
    std::vector<Cell> cells; // as many as the block's rows, or fewer: the rest are unset
};

struct Block {
    std::vector<Column> columns;
    UINT rows = 0;
    int scratch = 0; // the number of the name the result takes from it
    int slot = 0;    // its place among the registry's free slots
};

struct Piece {
    Block block;
    bool repeat;
};

std::string g_texts;

// The free slots of the registry when the run began, in order: which the run's tables would hold.
std::vector<bool> g_shadow;

int ShadowCreate() {
    size_t slot = 0;
    while (slot < g_shadow.size() && g_shadow[slot])
        ++slot;
    if (slot == g_shadow.size()) g_shadow.push_back(false);
    g_shadow[slot] = true;
    return static_cast<int>(slot);
}

void ShadowDelete(int slot) {
    g_shadow[static_cast<size_t>(slot)] = false;
}

Block NewScratch(int type, bool named, const char* title) {
    Block b;
    b.scratch = g_scratchCounter++;
    b.slot = ShadowCreate();
    b.columns.emplace_back();
    b.columns.back().type = type;
    if (named) b.columns.back().title = title;
    return b;
}

void AddNumber(Block& b, RTM_VAL value) {
    b.columns[0].cells.push_back({value, true});
    b.rows = 1;
}

void AddText(Block& b, const char* text) {
    Cell cell;
    if (text) {
        cell = {static_cast<RTM_VAL>(g_texts.size()), true};
        g_texts.append(text, std::strlen(text) + 1);
    }
    b.columns[0].cells.push_back(cell);
    b.rows = 1;
}

// What a row table's cell of the column gives for the cell.
RTM_VAL CellValue(const Column& column, UINT row) {
    const bool string = column.type == RTM_STRING;
    if (row >= column.cells.size() || !column.cells[row].set)
        return string ? reinterpret_cast<RTM_VAL>("") : 0;
    const RTM_VAL value = column.cells[row].value;
    return string ? reinterpret_cast<RTM_VAL>(g_texts.data() + value) : value;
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

Block WindowColumn(bool withRow, bool named) {
    Block b = NewScratch(RTM_INT32, named, "~^u1.1.1^us1<RepEdit>HWND");
    if (withRow)
        AddNumber(b, static_cast<RTM_VAL>(reinterpret_cast<uintptr_t>(kdmGetCurrentWindow())));
    return b;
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
// context, one row each. Titles are made only when named; the counters move either way.
void AddValueColumn(COption* child, REPORTCONTEXT* c, int level, bool named,
                    std::vector<Piece>& pieces) {
    bool editable = child->IsEditable() != 0;
    const int count = child->GetEditParamCount();
    for (int i = 0; editable && i < count; ++i) {
        const int id = child->GetEditParamClass(i);
        editable = id >= 0 && id < REPEDIT_LEVELS && IsLevelFree(g_levels[id], level);
    }
    CString title = "+";
    if (editable) {
        const int column = g_columnCounter++;
        if (named)
            title.Format("+^ut1<EDITING REPORT>^ue1.%d.%d", column, child->GetEditParamClass(0));
        if (child->HasEditArgument()) {
            const int argumentColumn = g_columnCounter++;
            if (named) {
                CString argument;
                if (child->GetKind() == ROK_UDP_COLUMN)
                    argument.Format("^uc1.%d<%s>", argumentColumn, child->GetLabel());
                else
                    argument.Format("^un1.%d<%ld>", argumentColumn,
                                    static_cast<long>(child->GetInstanceId()));
                title += argument;
            }
        }
        for (int i = 1; i < count; ++i) {
            const int id = child->GetEditParamClass(i);
            if (g_levels[id] != 0) continue;
            g_levels[id] = level;
            const int paramColumn = g_columnCounter++;
            CString name;
            if (named) name.Format("~^u1.%d.%dParam%d", paramColumn, id, id);
            Block b = NewScratch(RTM_INT32, named, name);
            if (c) AddNumber(b, ParameterValue(id, c));
            pieces.push_back({std::move(b), true});
        }
    }
    Block b = NewScratch(RTM_STRING, named, named ? (title + TitlePath(child).c_str()) : "");
    if (c) {
        const char* text = nullptr;
        int mustFree = 0;
        static_cast<COptionLeaf*>(child)->GetValue(&text, c, &mustFree);
        AddText(b, text);
        if (text && mustFree) kdmFreeMem(const_cast<char*>(text));
    }
    pieces.push_back({std::move(b), true});
}

// Puts a mark before a column's title (as a character: the optimiser of GCC 12 warns, wrongly,
// of an overlapping copy where a text of one character is inserted at 0).
void Mark(std::string& title, char mark) {
    title.insert(title.begin(), mark);
}

// Marks a nested sub-report's first and last columns (one column takes both marks).
void Brace(Block& b) {
    Mark(b.columns.back().title, '}');
    Mark(b.columns.front().title, '{');
}

// Joins b to the right of a (b's table is given back); a may hold nothing yet.
void Join(std::optional<Block>& a, Block&& b) {
    if (!a) {
        a = std::move(b);
        return;
    }
    for (Column& column : b.columns)
        a->columns.push_back(std::move(column));
    a->rows = std::max(a->rows, b.rows);
    ShadowDelete(b.slot);
}

std::optional<Block> JoinPieces(std::vector<Piece>& pieces, std::optional<Block> hidden) {
    std::optional<Block> joined = std::move(hidden);
    for (Piece& p : pieces)
        Join(joined, std::move(p.block));
    return joined;
}

std::optional<Block> HiddenColumn(COption* option, bool named) {
    if (option->GetKind() != ROK_SUBREPORT) return std::nullopt;
    return NewScratch(RTM_INT16, named, "~Hidden");
}

std::optional<Block> HeaderOnly(COption* option, int level, bool named) {
    ClearLevels(level);
    std::vector<Piece> pieces;
    if (level == 1) {
        g_columnCounter = 2;
        pieces.push_back({WindowColumn(false, named), true});
    }
    for (COption* child = option->GetFirstChild(); child; child = child->GetNext()) {
        if (!child->IsSelected()) continue;
        const REPORT_OPTION_KIND kind = child->GetKind();
        if (kind == ROK_COLUMN || kind == ROK_UDP_COLUMN) {
            AddValueColumn(child, nullptr, level, named, pieces);
        } else if (kind == ROK_SUBREPORT || kind == ROK_GROUP) {
            std::optional<Block> sub = HeaderOnly(child, level + 1, named);
            if (!sub) continue;
            if (kind == ROK_SUBREPORT && named) Brace(*sub);
            pieces.push_back({std::move(*sub), false});
        }
    }
    return JoinPieces(pieces, HiddenColumn(option, named));
}

// The rows that fit a table that holds `rows` already.
UINT RowsThatFit(UINT rows, UINT more) {
    const UINT room = rows < 0x10000 ? 0x10000 - rows : 0;
    return std::min(more, room);
}

// Appends the joined block under the result. Rows of a block with another number of columns are
// left out; a cell whose column has another type than the result's is left unset.
void Append(std::optional<Block>& result, Block&& joined) {
    if (!result) {
        result.emplace();
        result->scratch = joined.scratch;
        result->slot = ShadowCreate();
        result->rows = RowsThatFit(0, joined.rows);
        result->columns = std::move(joined.columns);
        for (Column& column : result->columns)
            if (column.cells.size() > result->rows) column.cells.resize(result->rows);
    } else if (result->columns.size() == joined.columns.size()) {
        const UINT rows = RowsThatFit(result->rows, joined.rows);
        for (size_t i = 0; i < joined.columns.size(); ++i) {
            Column& to = result->columns[i];
            const Column& from = joined.columns[i];
            to.cells.resize(result->rows);
            if (to.type != from.type) {
                to.cells.resize(size_t(result->rows) + rows);
                continue;
            }
            const size_t copied = std::min<size_t>(rows, from.cells.size());
            to.cells.insert(to.cells.end(), from.cells.begin(), from.cells.begin() + copied);
            to.cells.resize(size_t(result->rows) + rows);
        }
        result->rows += rows;
    }
    ShadowDelete(joined.slot);
}

// The result of a top-level run as a row table, in the slot and under the name hosts know.
class ResultTable {
  public:
    HRTM Handle() const { return table_; }

    // Makes the table of the block's columns in its slot: the lower free slots are held meanwhile.
    void Create(const Block& block, UINT rowsInCache, int initialColumns) {
        std::vector<HRTM> held;
        for (int i = 0; i < block.slot; ++i)
            held.push_back(rtm_create("", 0, 0));
        CString name;
        name.Format("Scratch%d", block.scratch);
        table_ = rtm_create(name, rowsInCache, initialColumns);
        for (HRTM h : held)
            rtm_delete(h);
        for (const Column& column : block.columns) {
            rtm_col_add(table_, column.type, column.title.c_str());
            types_.push_back(column.type);
        }
    }

    // Appends the block's rows as the block appends do.
    void Append(const Block& joined) {
        if (types_.size() != joined.columns.size()) return;
        for (UINT r = 0; r < joined.rows; ++r) {
            const HRTMROW row = rtm_row_add(table_);
            if (!row) break;
            for (size_t i = 0; i < joined.columns.size(); ++i) {
                const Column& from = joined.columns[i];
                if (from.type != types_[i]) continue;
                rtm_row_set(table_, row, static_cast<int>(i), CellValue(from, r));
            }
        }
    }

    void Delete() {
        rtm_delete(table_);
        table_ = 0;
    }

  private:
    HRTM table_ = 0;
    std::vector<int> types_;
};

// One object's pieces: the window column at the top, the value columns, the sub-reports' blocks
// and the object number of a sub-report, joined with the repeating pieces as long as the longest.
std::optional<Block> RunObject(COption* option, REPORTCONTEXT* c, int level, bool named,
                               int remembered);

// A walk of the option's iterator; at the top the rows go into `top`, below into the block
// returned. The titles of the first object's blocks are made when named.
std::optional<Block> Walk(COption* option, REPORTCONTEXT* c, int level, int progress, bool named,
                          ResultTable* top, bool* cancelled) {
    if (level == 1) g_objectCounter = 1;
    c->pOption = option;
    COptionIterator* iterator = option->CreateIterator(c);
    if (!iterator) return std::nullopt;
    if (!iterator->Start(c)) {
        delete iterator;
        std::optional<Block> header = HeaderOnly(option, level, named);
        if (top && header) top->Create(*header, 1, 1);
        return header;
    }
    std::optional<Block> result;
    const int remembered = g_columnCounter;
    bool first = true;
    do {
        std::optional<Block> joined = RunObject(option, c, level, named && first, remembered);
        first = false;
        if (joined && top) {
            // The result's own slot is taken while the joined block's table still stands.
            if (!result) {
                result.emplace();
                result->slot = ShadowCreate();
                result->scratch = joined->scratch;
                Block shape;
                shape.columns = std::move(joined->columns);
                shape.slot = result->slot;
                shape.scratch = joined->scratch;
                top->Create(shape, joined->rows, static_cast<int>(shape.columns.size()));
                joined->columns = std::move(shape.columns);
            }
            top->Append(*joined);
            ShadowDelete(joined->slot);
        } else if (joined) {
            Append(result, std::move(*joined));
        }
        if (progress && level == 1 && BrowserCallBack &&
            BrowserCallBack(nSessionID, nullptr, nullptr,
                            static_cast<int>(rtm_get_nrows(top ? top->Handle() : 0))) == 0) {
            // The walk is ended, not abandoned: the iterator releases its list and puts the
            // context back as at the end of any walk.
            while (iterator->Next(c)) {
            }
            delete iterator;
            *cancelled = true;
            return std::nullopt;
        }
    } while (iterator->Next(c));
    delete iterator;
    return result;
}

std::optional<Block> RunObject(COption* option, REPORTCONTEXT* c, int level, bool named,
                               int remembered) {
    std::vector<Piece> pieces;
    g_columnCounter = level == 1 ? 2 : remembered;
    ClearLevels(level);
    if (level == 1) pieces.push_back({WindowColumn(true, named), true});
    for (COption* child = option->GetFirstChild(); child; child = child->GetNext()) {
        if (!child->IsSelected()) continue;
        const REPORT_OPTION_KIND kind = child->GetKind();
        if (kind == ROK_COLUMN || kind == ROK_UDP_COLUMN) {
            AddValueColumn(child, c, level, named, pieces);
        } else if (kind == ROK_SUBREPORT || kind == ROK_GROUP) {
            bool cancelled = false;
            std::optional<Block> sub = Walk(child, c, level + 1, 1, named, nullptr, &cancelled);
            if (!sub) continue;
            if (kind == ROK_SUBREPORT && named) Brace(*sub);
            pieces.push_back({std::move(*sub), false});
        }
    }
    UINT rows = 1;
    for (const Piece& p : pieces)
        rows = std::max(rows, p.block.rows);
    for (Piece& p : pieces) {
        if (!p.repeat || rows <= 1) continue;
        std::vector<Cell>& cells = p.block.columns[0].cells;
        const Cell value = cells.empty() ? Cell{} : cells[0];
        cells.resize(rows, value);
        p.block.rows = rows;
    }
    std::optional<Block> hidden = HiddenColumn(option, named);
    if (hidden) {
        ++g_objectCounter;
        hidden->columns[0].cells.assign(rows, Cell{g_objectCounter, true});
        hidden->rows = rows;
    }
    if (named && !pieces.empty()) Mark(pieces.front().block.columns[0].title, '|');
    return JoinPieces(pieces, std::move(hidden));
}

HRTM Run(COption* option, REPORTCONTEXT* c, int level, int progress) {
    g_texts.clear();
    g_shadow.clear();
    ResultTable top;
    bool cancelled = false;
    Walk(option, c, level, progress, true, &top, &cancelled);
    if (cancelled) {
        top.Delete();
        return 0;
    }
    return top.Handle();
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
