// The diagram and subject-area report families: BuildDiagramOptions, BuildSubjectAreaOptions,
// BuildStoredDisplayOptions and the data-warehouse source builders
// (BuildDataWarehouseSourceOptions, BuildSourceTableOptions, BuildSourceColumnOptions), their
// options and what each shows or walks. A diagram shows its title, author, database and server (its
// own user-defined properties), its subject areas, domains and, in data-warehouse notation, its
// rules and sources; a subject area its texts and dates, its stored displays and the entities or
// the tables and views it holds.
#include <memory>
#include <string>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

// The context keeps its handles as plain integers, so this cast is the one place where the subject
// area becomes a core handle. It does no zero check; walks that need a subject area test
// hSubjectArea in canStart first.
KDMHANDLE SubjectArea(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hSubjectArea);
}
KDMHANDLE StoredDisplay(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hStoredDisplay);
}

// The core getter is a template argument, so each instance is a plain function that fits the value
// slot of an OptionRecord. Setting mustFree to 1 hands the returned text to the caller to release,
// so Get has to be a getter whose result the caller owns.
template <char* (*Get)(KDMHANDLE, HWND)>
const char* SubjectAreaText(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return Get(SubjectArea(c), c->hWindow);
}
template <char* (*Get)(KDMHANDLE, HWND)>
const char* StoredDisplayText(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return Get(StoredDisplay(c), c->hWindow);
}

// A diagram property of the current window found by its key name when the option is made; the
// diagram's value, or the key's default when the diagram has none.
class CDiagramUdpColumn : public COptionLeaf {
  public:
    // The label pointer is kept, not copied, so it must outlive the option; the callers pass
    // literals. keyName is needed just for the lookup. The key id found here is reused by every
    // GetValue, which ties the option to the window that was current when it was built.
    CDiagramUdpColumn(const char* label, const char* keyName) : m_label(label) {
        m_keyList = GetUdpKeyList(kdmGetCurrentWindow(), 5);
        m_key = UdpKeyListLookupID(m_keyList, keyName);
    }
    // All diagram property columns share this id; the label and the key tell title, author,
    // database and server apart.
    int GetId() override { return 279; }
    REPORT_OPTION_KIND GetKind() override { return ROK_UDP_COLUMN; }
    const char* GetLabel() override { return m_label; }
    // The context is ignored, as the diagram comes from the current window. A null and an empty
    // value are treated alike and fall back to the key's default. mustFree is left alone, so the
    // caller is not told to release the text.
    const char** GetValue(const char** out, REPORTCONTEXT*, int*) override {
        const char* value = GetUdpListVal(kdmDiagramGetUdpHandle(kdmGetCurrentWindow(), 0), m_key);
        *out = value && *value ? value : GetUdpKeyDefault(m_keyList, m_key);
        return out;
    }

  private:
    const char* m_label;
    KDMHANDLE m_keyList = 0;
    int m_key = 0;
};

// A column of the current row of one of the data-warehouse lists: the label and the column number
// (its instance id) are the option's own.
class CRowFieldColumn : public COptionLeaf {
  public:
    // The row argument is a pointer to a context member, so one class serves sources, source
    // tables and source columns. The label is kept as a pointer and must outlive the option.
    CRowFieldColumn(int id, ContextField row, const char* label, int column)
        : m_id(id), m_row(row), m_label(label), m_column(column) {}
    int GetId() override { return m_id; }
    // Options of one list share an id, so the column number is what separates them: id 296 with
    // instance 1 is the datatype and with instance 2 the comment.
    int GetInstanceId() override { return m_column; }
    const char* GetLabel() override { return m_label; }
    // The row is read from the context at each call, so the enclosing walk must have set it; with
    // no row the value is an empty string. The column's content is taken as a text pointer, so
    // m_column must name a text column, and a zero there comes out as a null pointer.
    const char** GetValue(const char** out, REPORTCONTEXT* c, int*) override {
        const auto row = static_cast<KDMROW>(c->*m_row);
        *out = row ? reinterpret_cast<const char*>(uds_row_val(m_column, row)) : "";
        return out;
    }

  private:
    int m_id;
    ContextField m_row;
    const char* m_label;
    int m_column;
};

const char* ExpandedSourceName(REPORTCONTEXT* c, int* mustFree) {
    // This return must come before mustFree is set, because the literal must not be freed.
    if (!c->hDWSourceColumn) return "";
    *mustFree = 1;
    return DwxSrcColGetExpName(static_cast<KDMROW>(c->hDWSourceColumn));
}

// The lambda keeps a bare pointer to the option, so the option has to outlive the iterator.
COptionIterator* SubjectAreaWalk(REPORTCONTEXT*, COption* option) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hSubjectArea;
    s.makeList = [option](REPORTCONTEXT* c) -> uintptr_t {
        // 250 is the id of kCurrentSubjectAreaOnly. The flag is read when the list is made, not
        // when the walk is created, so a later change of the setting still counts.
        // BuildSubjectAreaOptions adds that flag just to an option without a parent.
        return reinterpret_cast<uintptr_t>(
            KadmoDiagramGetSubjectAreas(c->hWindow, option->IsFlagSet(OPTION_ID_FILTER, 250)));
    };
    // The iterator must match the kind of list: lists the core returns as pointers go to
    // CHandleListIterator, those it returns as integers to CUdsRowIterator.
    return new CHandleListIterator(s);
}

// Passing true asks for the logical list. The filter and sort settings come from this option,
// which is why BuildDiagramOptions has them added to it.
COptionIterator* DomainWalk(REPORTCONTEXT*, COption* option) {
    return DomainListWalk(option, true);
}

COptionIterator* StoredDisplayWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hStoredDisplay;
    // The displays belong to the subject area set by the enclosing walk, so without one there is
    // nothing to list.
    s.canStart = [](REPORTCONTEXT* c) { return c->hSubjectArea != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(
            SubjectAreaGetStoredDisplays(SubjectArea(c), c->hWindow));
    };
    return new CHandleListIterator(s);
}

// What the subject area holds: its entities, or its tables and views.
COptionIterator* MemberWalk(bool tables) {
    CListIterator::Setup s;
    // The field decides which nested options find their object: table options read hTable, entity
    // options hEntity.
    s.field = tables ? &REPORTCONTEXT::hTable : &REPORTCONTEXT::hEntity;
    s.canStart = [](REPORTCONTEXT* c) { return c->hSubjectArea != 0; };
    s.makeList = [tables](REPORTCONTEXT* c) -> uintptr_t {
        // The two middle flags are exact opposites: tables false passes 1, 0 and tables true
        // passes 0, 1, so one call never asks for both kinds.
        return SubjectAreaGetEntities(SubjectArea(c), c->hWindow, tables ? 0 : 1, tables ? 1 : 0, 0,
                                      1);
    };
    return new CUdsRowIterator(s);
}
COptionIterator* EntityMemberWalk(REPORTCONTEXT*, COption*) {
    return MemberWalk(false);
}
COptionIterator* TableMemberWalk(REPORTCONTEXT*, COption*) {
    return MemberWalk(true);
}

// The rows of a list the core keeps, each row itself into the field.
COptionIterator* KeptRowsWalk(ContextField field, std::function<int(REPORTCONTEXT*)> canStart,
                              std::function<uintptr_t(REPORTCONTEXT*)> list) {
    CListIterator::Setup s;
    s.field = field;
    // The options below cast the field to KDMROW and read it with uds_row_val, so it must hold the
    // row itself.
    s.storeRow = true;
    // The list stays the core's property; releasing it after a pass would leave the core with a
    // dead list for the next one.
    s.releaseList = false;
    // canStart may be empty: SourceWalk and RuleWalk pass nullptr because their lists hang on the
    // window and need no enclosing object.
    s.canStart = std::move(canStart);
    s.makeList = std::move(list);
    return new CUdsRowIterator(s);
}

COptionIterator* SourceWalk(REPORTCONTEXT*, COption*) {
    return KeptRowsWalk(&REPORTCONTEXT::hDWSource, nullptr, [](REPORTCONTEXT*) -> uintptr_t {
        return KadmoGetWindowProp(kdmGetCurrentWindow(), 89);
    });
}
COptionIterator* SourceTableWalk(REPORTCONTEXT*, COption*) {
    return KeptRowsWalk(
        &REPORTCONTEXT::hDWSourceTable, [](REPORTCONTEXT* c) { return c->hDWSource != 0; },
        [](REPORTCONTEXT* c) -> uintptr_t {
            // Column 5 of a source row holds the list of its tables, so this walk works just
            // inside SourceWalk, which sets hDWSource.
            return static_cast<uintptr_t>(uds_row_val(5, static_cast<KDMROW>(c->hDWSource)));
        });
}
// The window's data-warehouse rules: a list the core keeps.
COptionIterator* RuleWalk(REPORTCONTEXT*, COption*) {
    return KeptRowsWalk(&REPORTCONTEXT::hDWRule, nullptr, [](REPORTCONTEXT*) -> uintptr_t {
        return KadmoGetDataRules(kdmGetCurrentWindow());
    });
}
COptionIterator* SourceColumnWalk(REPORTCONTEXT*, COption*) {
    return KeptRowsWalk(
        &REPORTCONTEXT::hDWSourceColumn, [](REPORTCONTEXT* c) { return c->hDWSourceTable != 0; },
        [](REPORTCONTEXT* c) -> uintptr_t {
            // The same step one level down: column 2 of a source table row holds the list of its
            // columns.
            return static_cast<uintptr_t>(uds_row_val(2, static_cast<KDMROW>(c->hDWSourceTable)));
        });
}

// A record gives label, id, kind and report type, then the value function and the walk. Columns
// fill the value function; subreports leave it null and give a walk; the flag below needs neither.
const OptionRecord kSubjectArea{"Subject Area",    81,      ROK_SUBREPORT,
                                ROCT_SUBJECT_AREA, nullptr, SubjectAreaWalk};
const OptionRecord kDomain{"Domain", 109, ROK_SUBREPORT, ROCT_DOMAIN, nullptr, DomainWalk};
const OptionRecord kDataWarehouseRule{"Data Warehouse Rule", 286,     ROK_SUBREPORT,
                                      ROCT_DW_RULE,          nullptr, RuleWalk};
const OptionRecord kDataWarehouseSource{"Data Warehouse Source", 291,     ROK_SUBREPORT,
                                        ROCT_DW_SOURCE,          nullptr, SourceWalk};
// SubjectAreaWalk looks this flag up by its number, so the id 250 must stay the same in both
// places.
const OptionRecord kCurrentSubjectAreaOnly{"Current Subject Area Only", 250, ROK_FLAG, ROCT_PLAIN};
const OptionRecord kName{"Name", 43, ROK_COLUMN, ROCT_PLAIN, SubjectAreaText<SubjectAreaGetName>};
const OptionRecord kDefinition{"Definition", 44, ROK_COLUMN, ROCT_PLAIN,
                               SubjectAreaText<SubjectAreaGetDefinition>};
const OptionRecord kAuthor{"Author", 45, ROK_COLUMN, ROCT_PLAIN,
                           SubjectAreaText<SubjectAreaGetAuthor>};
const OptionRecord kDateCreated{"Date Created", 46, ROK_COLUMN, ROCT_PLAIN,
                                SubjectAreaText<SubjectAreaGetDateCreated>};
const OptionRecord kLastModified{"Last Modified", 47, ROK_COLUMN, ROCT_PLAIN,
                                 SubjectAreaText<SubjectAreaGetDateModified>};
const OptionRecord kStoredDisplay{"Stored Display",    97,      ROK_SUBREPORT,
                                  ROCT_STORED_DISPLAY, nullptr, StoredDisplayWalk};
const OptionRecord kTableView{"Table/View", 247,     ROK_SUBREPORT,
                              ROCT_TABLE,   nullptr, TableMemberWalk};
const OptionRecord kEntity{"Entity", 98, ROK_SUBREPORT, ROCT_ENTITY, nullptr, EntityMemberWalk};
const OptionRecord kDisplayName{"Name", 49, ROK_COLUMN, ROCT_PLAIN,
                                StoredDisplayText<StoredDisplayGetName>};
const OptionRecord kDisplayDefinition{"Definition", 50, ROK_COLUMN, ROCT_PLAIN,
                                      StoredDisplayText<StoredDisplayGetDefinition>};
const OptionRecord kDisplayAuthor{"Author", 51, ROK_COLUMN, ROCT_PLAIN,
                                  StoredDisplayText<StoredDisplayGetAuthor>};
const OptionRecord kSourceTable{"Table",        293, ROK_SUBREPORT, ROCT_DW_SOURCE_TABLE, nullptr,
                                SourceTableWalk};
const OptionRecord kSourceColumn{
    "Column", 295, ROK_SUBREPORT, ROCT_DW_SOURCE_COLUMN, nullptr, SourceColumnWalk};
// Takes the place of the plain name column (id 296, instance 0) when BuildSourceColumnOptions is
// asked for expanded names.
const OptionRecord kExpandedName{"Name", 309, ROK_COLUMN, ROCT_PLAIN, ExpandedSourceName};

} // namespace

namespace reportdefs {

// Gives other files the file-local walk for a report rooted at subject areas. The root is passed
// on as the option because its filter group holds the flag the walk reads.
COptionIterator* SubjectAreaRootWalk(REPORTCONTEXT* c, COption* root) {
    return SubjectAreaWalk(c, root);
}

// The reverse of MemberWalk: it starts from the object in the given context field and lists the
// subject areas that contain it. The member pointer is captured by value, so the caller need not
// keep it.
COptionIterator* IsInSubjectAreaWalk(ContextField owner) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hSubjectArea;
    s.canStart = [owner](REPORTCONTEXT* c) { return c->*owner != 0; };
    s.makeList = [owner](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(
            EntityGetSubjectAreas(static_cast<KDMHANDLE>(c->*owner), c->hWindow));
    };
    return new CHandleListIterator(s);
}

} // namespace reportdefs

void BuildDiagramOptions(COption* parent, COption* option, int dbms, int client, int nameOnly) {
    if (!AttachUnlessNested(parent, option, ROCT_DIAGRAM)) return;
    option->AddChild(new CDiagramUdpColumn("Name", "DiagTitle"));
    // A name-only diagram stops here with the title as its single column.
    if (nameOnly) return;
    option->AddChild(new CDiagramUdpColumn("Author", "DiagAuth"));
    option->AddChild(new CDiagramUdpColumn("Database Name", "DiagDbName"));
    option->AddChild(new CDiagramUdpColumn("Server Name", "DiagSrvrName"));
    BuildSubjectAreaOptions(option, MakeOption(kSubjectArea), dbms, client, 0);
    // The flags 1, 1, 0 ask for filter and sort settings and the full set of columns; DomainWalk
    // reads those settings from this option.
    BuildDomainOptions(option, MakeOption(kDomain), dbms, client, 1, 1, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 5);
    // The notation is tested while the tree is built, so a later change of the preference does not
    // add or remove these two branches in an existing tree.
    if (GetNotationPreference(kdmGetCurrentWindow(), 1) == 2) {
        BuildDataRuleOptions(option, MakeOption(kDataWarehouseRule), dbms, client);
        BuildDataWarehouseSourceOptions(option, MakeOption(kDataWarehouseSource), dbms, client);
    }
}

void BuildSubjectAreaOptions(COption* parent, COption* option, int dbms, int client, int tables) {
    if (!AttachUnlessNested(parent, option, ROCT_SUBJECT_AREA)) return;
    // The filter belongs to a root option alone; a subject area nested in a diagram gets none.
    if (!parent) {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        filter->AddChild(MakeOption(kCurrentSubjectAreaOnly));
    }
    for (const OptionRecord* record :
         {&kName, &kDefinition, &kAuthor, &kDateCreated, &kLastModified})
        option->AddChild(MakeOption(*record));
    BuildStoredDisplayOptions(option, MakeOption(kStoredDisplay), dbms, client);
    // The caller picks one member branch: 0, as BuildDiagramOptions passes, gives entities, and
    // any other value gives tables and views.
    if (tables)
        BuildTableOptions(option, MakeOption(kTableView), dbms, client, 0, 0);
    else
        BuildEntityOptions(option, MakeOption(kEntity), dbms, client, 0, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 11);
}

void BuildStoredDisplayOptions(COption* parent, COption* option, int dbms, int client) {
    if (!AttachUnlessNested(parent, option, ROCT_STORED_DISPLAY)) return;
    for (const OptionRecord* record : {&kDisplayName, &kDisplayDefinition, &kDisplayAuthor})
        option->AddChild(MakeOption(*record));
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 10);
}

void BuildDataWarehouseSourceOptions(COption* parent, COption* option, int dbms, int client) {
    if (!AttachUnlessNested(parent, option, ROCT_DW_SOURCE)) return;
    // The position in this array is also the row's column number, so "Host Name" at index 2 reads
    // column 2; reordering the labels would mislabel the values. The array is local, but the
    // options keep pointers to the literals, which live on.
    const char* labels[4] = {"Name", "System Name", "Host Name", "DBMS"};
    for (int column = 0; column < 4; ++column)
        option->AddChild(
            new CRowFieldColumn(292, &REPORTCONTEXT::hDWSource, labels[column], column));
    BuildSourceTableOptions(option, MakeOption(kSourceTable), dbms, client);
}

void BuildSourceTableOptions(COption* parent, COption* option, int dbms, int client) {
    if (!AttachUnlessNested(parent, option, ROCT_DW_SOURCE_TABLE)) return;
    option->AddChild(new CRowFieldColumn(294, &REPORTCONTEXT::hDWSourceTable, "Name", 0));
    BuildSourceColumnOptions(option, MakeOption(kSourceColumn), dbms, client, 0);
}

// dbms and client are unnamed because no child here depends on them; they keep the signature in
// line with the other builders.
void BuildSourceColumnOptions(COption* parent, COption* option, int, int, int expandedName) {
    if (!AttachUnlessNested(parent, option, ROCT_DW_SOURCE_COLUMN)) return;
    if (expandedName)
        option->AddChild(MakeOption(kExpandedName));
    else
        option->AddChild(new CRowFieldColumn(296, &REPORTCONTEXT::hDWSourceColumn, "Name", 0));
    // Instances 1 and 2 stay the same whichever name column was added above, so their identity
    // does not depend on expandedName.
    option->AddChild(new CRowFieldColumn(296, &REPORTCONTEXT::hDWSourceColumn, "Datatype", 1));
    option->AddChild(new CRowFieldColumn(296, &REPORTCONTEXT::hDWSourceColumn, "Comment", 2));
}
