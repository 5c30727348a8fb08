// The view family: BuildViewOptions (a view's name, owner, clauses, comment, generation flag and
// CREATE VIEW statement, its physical properties, its columns, relationships and subject areas)
// and BuildViewColumnOptions (a view column's properties and the column it selects), their options
// and what each shows or walks. A view is the context's table while it is reported.
#include <memory>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMHANDLE View(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hTable);
}

const char* Name(REPORTCONTEXT* c, int*) {
    return TableGetNameWithSA(View(c), static_cast<KDMHANDLE>(c->hSubjectArea),
                              static_cast<int>(c->nDBMS));
}
const char* Owner(REPORTCONTEXT* c, int*) {
    return TableGetOwner(View(c));
}
const char* Where(REPORTCONTEXT* c, int*) {
    return ViewGetWhereClause(View(c));
}
const char* GroupBy(REPORTCONTEXT* c, int*) {
    return ViewGetGroupByClause(View(c));
}
const char* WithCheck(REPORTCONTEXT* c, int*) {
    return ViewCheckGetStr(ViewGetCheckOption(View(c)), static_cast<int>(c->nDBMS));
}
const char* StaticSql(REPORTCONTEXT* c, int*) {
    return ViewGetStaticSql(View(c));
}
const char* Comment(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return TableCommentStrCopy(View(c), static_cast<int>(c->nDBMS));
}
const char* Generate(REPORTCONTEXT* c, int*) {
    return EntGetFlag(View(c), KDM_ENT_FLAG_NO_GENERATE) ? "No" : "Yes";
}
const char* CreateStatement(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return ViewGetCreateViewStr(View(c), static_cast<int>(c->nDBMS), 1);
}

// A property of the current view column; the core says whether the text is a copy.
template <int Code> const char* ColumnProperty(REPORTCONTEXT* c, int* mustFree) {
    const auto column = static_cast<KDMHANDLE>(c->hColumn);
    return kdmGetColDomStringValue(AttGetColDom(column), column, View(c),
                                   static_cast<int>(c->nDBMS),
                                   static_cast<KDMHANDLE>(c->hSubjectArea), Code, mustFree);
}

// The view's columns: owned and foreign-key ones, in the view's order, whatever the settings.
COptionIterator* ColumnWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hColumn;
    s.canStart = [](REPORTCONTEXT* c) { return c->hTable != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return EntityGetReportAtts(View(c), 0, 1, 1, 1, 0);
    };
    return new CUdsRowIterator(s);
}

COptionIterator* SubjectAreaWalk(REPORTCONTEXT*, COption*) {
    return IsInSubjectAreaWalk(&REPORTCONTEXT::hTable);
}

COptionIterator* OncePerColumn(REPORTCONTEXT*, COption*) {
    return CurrentObjectPass(&REPORTCONTEXT::hColumn);
}

// The column a view column selects, with its table; the view column and the view come back at
// the end, so the next view column is read from the view again.
COptionIterator* ReferencedColumnWalk(REPORTCONTEXT*, COption*) {
    auto kept = std::make_shared<std::pair<uintptr_t, uintptr_t>>(0, 0);
    return new CSinglePassIterator(
        [kept](REPORTCONTEXT* c) -> uintptr_t {
            const auto viewColumn = static_cast<KDMHANDLE>(c->hColumn);
            if (!viewColumn || ViewColGetType(viewColumn) != 1) return 0;
            const KDMHANDLE column = kdmViewColGetColRef(viewColumn);
            if (!column) return 0;
            *kept = {c->hColumn, c->hTable};
            c->hColumn = column;
            c->hTable = kdmViewColGetTableRef(viewColumn);
            return column;
        },
        [kept](REPORTCONTEXT* c) {
            if (!kept->first) return;
            c->hColumn = kept->first;
            c->hTable = kept->second;
            *kept = {0, 0};
        });
}

const OptionRecord kName{"Name", 12,      ROK_COLUMN, ROCT_PLAIN,
                         Name,   nullptr, 2,          {REPEDIT_TABLE_NAME, REPEDIT_TABLE}};
const OptionRecord kOwner{"Owner", 138, ROK_COLUMN, ROCT_PLAIN, Owner};
const OptionRecord kWhere{"Where", 74, ROK_COLUMN, ROCT_PLAIN, Where};
const OptionRecord kGroupBy{"Group By", 75, ROK_COLUMN, ROCT_PLAIN, GroupBy};
const OptionRecord kWithCheck{"With Check", 76, ROK_COLUMN, ROCT_PLAIN, WithCheck};
const OptionRecord kStaticSql{"Static SQL", 77, ROK_COLUMN, ROCT_PLAIN, StaticSql};
const OptionRecord kComment{"Comment", 139,     ROK_COLUMN, ROCT_PLAIN,
                            Comment,   nullptr, 2,          {REPEDIT_TABLE_COMMENT, REPEDIT_TABLE}};
const OptionRecord kGenerate{"Generate", 141, ROK_COLUMN, ROCT_PLAIN, Generate};
const OptionRecord kCreateStatement{"Create Statement", 262, ROK_COLUMN, ROCT_PLAIN,
                                    CreateStatement};
const OptionRecord kColumn{"Column", 213, ROK_SUBREPORT, ROCT_VIEW_COLUMN, nullptr, ColumnWalk};
const OptionRecord kIsInSubjectArea{"Is In Subject Area", 96,      ROK_SUBREPORT,
                                    ROCT_SUBJECT_AREA,    nullptr, SubjectAreaWalk};
const OptionRecord kColumnName{"Name", 70, ROK_COLUMN, ROCT_PLAIN,
                               ColumnProperty<KDM_PROP_COLUMN_NAME>};
const OptionRecord kSelect{"Select", 71, ROK_COLUMN, ROCT_PLAIN,
                           ColumnProperty<KDM_PROP_VIEW_SELECT>};
const OptionRecord kDatatype{"Datatype", 72, ROK_COLUMN, ROCT_PLAIN,
                             ColumnProperty<KDM_PROP_DATATYPE>};
const OptionRecord kNullOption{"Null Option", 73, ROK_COLUMN, ROCT_PLAIN,
                               ColumnProperty<KDM_PROP_NOT_NULL>};
// A view column answers the physical-order code with its comment.
const OptionRecord kColumnComment{"Comment", 345, ROK_COLUMN, ROCT_PLAIN,
                                  ColumnProperty<KDM_PROP_PHYSICAL_ORDER>};
const OptionRecord kClient{"Client", 179, ROK_GROUP, ROCT_NONE, nullptr, OncePerColumn};
const OptionRecord kReferencedColumn{"Referenced Column", 212,     ROK_GROUP,
                                     ROCT_COLUMN,         nullptr, ReferencedColumnWalk};

} // namespace

void BuildViewOptions(COption* parent, COption* option, int dbms, int client, int keepWhenNested) {
    bool reduced = false;
    if (parent && HasAncestorOfClass(parent, ROCT_VIEW)) {
        if (!keepWhenNested) {
            delete option;
            return;
        }
        reduced = true;
    }
    if (parent) parent->AddChild(option);
    for (const OptionRecord* record : {&kName, &kOwner, &kWhere, &kGroupBy, &kWithCheck,
                                       &kStaticSql, &kComment, &kGenerate, &kCreateStatement})
        option->AddChild(MakeOption(*record));
    BuildPhysicalPropertyOptions(option, dbms, client, 3, 0);
    if (reduced) return;
    BuildViewColumnOptions(option, MakeOption(kColumn), dbms, client);
    BuildViewRelationshipOptions(option, MakeOption(kTableChildRelationship), dbms, client);
    BuildViewRelationshipOptions(option, MakeOption(kTableParentRelationship), dbms, client);
    BuildSubjectAreaOptions(option, MakeOption(kIsInSubjectArea), dbms, client, 1);
}

void BuildViewColumnOptions(COption* parent, COption* option, int dbms, int client) {
    if (!AttachUnlessNested(parent, option, ROCT_VIEW_COLUMN)) return;
    for (const OptionRecord* record :
         {&kColumnName, &kSelect, &kDatatype, &kNullOption, &kColumnComment})
        option->AddChild(MakeOption(*record));
    if (client) AddClientPropertyGroup(option, kClient, client, false);
    BuildColumnOptions(option, MakeOption(kReferencedColumn), dbms, client, 0, 0, 0);
}
