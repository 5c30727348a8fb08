// Feeds arbitrary texts to the model core's model file reader (kdmOpenModelText: the JSON model,
// then what it implies: migrated attributes, dependent entities, key groups, the physical side)
// and checks what the core promises whatever the text:
// - a refused model says why (kdmGetLastError) and opens no window;
// - an accepted one answers for every entity, attribute, key group, relationship, subject area
//   and view: names and texts, the lists made for the caller (released by it), the schema
//   statements of every table, index, relationship and view, and the model's own checks;
// - once the caller has released what it was given and the window is closed, every copy the
//   core handed out came back exactly once, and no row list is left alive.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "platform/desk/desk.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_model_file", what);
}

// The DBMS codes the schema statements are asked for besides the model's own.
constexpr int kDbms[] = {0, 1, 2, 8, 15, 16, 174};

// A handle list starts with its length as a 32-bit word, which is read straight from the untyped
// pointer. A null list counts as 0, so the loops below need no null test of their own.
unsigned Count(void* list) {
    return list ? *static_cast<const uint32_t*>(list) : 0;
}

// Gives back a handle list made for the caller, in two steps: HandleListDelete still needs the
// pointer, so kdmFreeMem comes last. Null is let through because a query may answer with no list.
void Release(void* list) {
    if (!list) return;
    HandleListDelete(list);
    kdmFreeMem(list);
}

// For texts made for the caller only. A text the core keeps goes to Texts instead, which reads it
// and frees nothing.
void ReleaseText(char* text) {
    if (text) kdmFreeMem(text);
}

// Row lists have their own release call; those still alive are what liveRowLists is compared for
// at the end.
void ReleaseRows(HUDS rows) {
    if (rows) uds_delete(rows);
}

void Texts(const char* text) {
    // A core text is terminated: reading it whole must stay inside it.
    if (text) (void)std::string(text);
}

// Walks a list that stays the caller's to release, and gives back only what it asks for itself:
// each group's member list and logical index name.
void WalkKeyGroups(void* groups) {
    for (unsigned i = 0; i < Count(groups); ++i) {
        const KDMHANDLE g = HandleListGetHandle(groups, i);
        Check(g != 0, "a key group list holds no key group");
        Texts(KeyGroupGetName(g));
        Texts(KeyGroupGetTypeText(g));
        Texts(KeyGroupGetDef(g));
        Texts(KeyGroupGetNote(g));
        // The result is dropped: the call is made only to run the getter on whatever the model
        // held.
        KeyGroupGetType(g);
        KeyGroupGetFlags(g);
        void* members = KeyGroupGetMembers(g);
        for (unsigned m = 0; m < Count(members); ++m)
            Check(HandleListGetHandle(members, m) != 0, "a key group holds no attribute");
        Release(members);
        ReleaseText(IndexGetLogicalName(g, 0));
    }
}

// The relationship list stays the caller's. The entity is needed beside each relationship because
// KDM_AppendCreateRelation takes both.
void WalkRelationships(HWND window, KDMHANDLE entity, void* relationships) {
    for (unsigned i = 0; i < Count(relationships); ++i) {
        const KDMHANDLE r = HandleListGetHandle(relationships, i);
        Check(r != 0, "a relationship list holds no relationship");
        kdmGetRelParent(r);
        RelGetChild(r);
        Texts(RelGetDef(r));
        Texts(GetTextParamsStringHandle(RelGetPhraseHandle(r, 0)));
        Texts(GetTextParamsStringHandle(RelGetPhraseHandle(r, 1)));
        RelGetType(r);
        ReleaseText(RelTypeStrCopy(r));
        ReleaseText(RelGetNullOptionStrCopy(r));
        ReleaseText(RelCardinalityStrCopy(r));
        ReleaseText(RelBusinessRuleStrCopy(r));
        ReleaseText(RelChildBusinessRuleStrCopy(r));
        // Counts through the trigger constants, so it relies on them being consecutive from the
        // parent's insert to the child's delete.
        for (int trigger = KDM_RI_PARENT_INSERT; trigger <= KDM_RI_CHILD_DELETE; ++trigger)
            Texts(refinteg_button_to_string(RelGetRIAction(r, trigger), KadmoGetDBMS(window), 0));
        Texts(RelGetAlias(r));
        for (const int dbms : kDbms) {
            ReleaseText(RelGetPhysNameCopy(r, dbms, 0));
            ReleaseText(RelGetComment(r, dbms, 1));
        }
        Release(RelGetMigratedAtts(r, 0));
        // A fresh command list for each relationship keeps its statements apart from the previous
        // one's. The joined text is an allocation of its own, released separately from the list.
        SchemaCommands commands;
        SchemaCommandsInit(&commands);
        KDM_AppendCreateRelation(&commands, window, entity, r);
        ReleaseText(SchemaCommands2String(&commands));
        SchemaCommandsDelete(&commands);
    }
}

void WalkAttribute(HWND window, KDMHANDLE entity, KDMHANDLE a) {
    Check(AttGetEntity(a) != 0, "an attribute belongs to no entity");
    Texts(AttGetName(a, 0));
    Texts(AttGetName(a, 1));
    // These getters say through mustFree whether the text is the caller's. The flag is reset to 0
    // before each call, so one getter's answer cannot carry over to the next, and the text is read
    // before it is freed.
    for (auto get : {AttGetBaseName, AttGetRoleName}) {
        int mustFree = 0;
        const char* text = get(a, &mustFree);
        Texts(text);
        if (mustFree) kdmFreeMem(const_cast<char*>(text));
    }
    Texts(AttGetDef(a, 0));
    Texts(AttGetNote(a, 0));
    AttGetIsRequired(a, entity);
    AttGetIsPK(a, entity);
    for (const int physical : {0, 1}) {
        void* groups = AttGetKeyGroups(a, entity, physical);
        WalkKeyGroups(groups);
        Release(groups);
    }
    const KDMHANDLE coldom = AttGetColDom(a);
    // The iterator is started with 0 and ends with 0; in between, each code is passed back to get
    // the next one.
    for (int code = db_coldom_type_iterator(0); code; code = db_coldom_type_iterator(code)) {
        int mustFree = 0;
        const char* text =
            kdmGetColDomStringValue(coldom, a, entity, KadmoGetDBMS(window), 0, code, &mustFree);
        Texts(text);
        if (mustFree) kdmFreeMem(const_cast<char*>(text));
    }
    ReleaseText(KDM_GetColumnClause(entity, a));
}

void WalkEntity(HWND window, KDMHANDLE e) {
    // Only asks that the id leads to some entity; the handle found is not compared with this one.
    Check(find_entity_by_id(window, EntGetId(e), 0, 0, 0) != 0, "an entity is not found by its id");
    Texts(EntGetName(e));
    Texts(EntGetDef(e));
    for (int note = 1; note <= 3; ++note)
        Texts(EntGetNote(e, note));
    ReleaseText(EntTypeStrCopy(e));
    Texts(TableGetName(e));
    Texts(TableGetComment(e));
    Texts(TableGetOwner(e));
    for (const int dbms : kDbms)
        ReleaseText(TableCommentStrCopy(e, dbms));
    void* attributes = EntGetAttributeHandles(e);
    for (unsigned i = 0; i < Count(attributes); ++i) {
        const KDMHANDLE a = HandleListGetHandle(attributes, i);
        Check(a != 0, "an attribute list holds no attribute");
        WalkAttribute(window, e, a);
    }
    // The getters are asked once with 0 and once with 1. Relationships are walked from the parent
    // list only; the child list is just made and released.
    for (const int logical : {0, 1}) {
        ReleaseRows(EntityGetReportAtts(e, logical, 1, 1, 1, 0));
        Release(EntityGetPKAttributes(e, logical));
        void* groups = TableCreateIndexList(e, logical, 1, 1, 1, 1);
        WalkKeyGroups(groups);
        Release(groups);
        void* parents = EntityGetParentRels(e, logical, 0);
        WalkRelationships(window, e, parents);
        Release(parents);
        Release(EntityGetChildRels(e, logical, 0));
    }
    Release(EntityGetSubjectAreas(e, window));
    SchemaCommands commands;
    SchemaCommandsInit(&commands);
    // Table and index statements go into one command list, table first, and are turned into text
    // once.
    KDM_AppendCreateTable(&commands, window, e);
    KDM_AppendCreateIndexes(&commands, window, e);
    ReleaseText(SchemaCommands2String(&commands));
    SchemaCommandsDelete(&commands);
}

void WalkWindow(HWND window) {
    Texts(KadmoGetDiagramName(window));
    Check(std::string(kdmGetFileName(window)) == "fuzz.json", "the window names another file");
    // This list is not released, unlike those of subject areas and domains below. Which lists get
    // a Release must match which ones the core makes for its caller, or the final tally fails.
    void* entities = KadmoGetEntityHandles(window);
    for (unsigned i = 0; i < Count(entities); ++i) {
        const KDMHANDLE e = HandleListGetHandle(entities, i);
        Check(e != 0, "the entity list holds no entity");
        WalkEntity(window, e);
    }
    // Views: tables of their own, listed apart.
    const HUDS views = EntListCreate(0, 1, 1, 0, 0, 0, 0, 0);
    for (unsigned i = 0; i < EntListNumEnts(views); ++i) {
        const KDMHANDLE v = EntListGetEnt(views, i);
        Texts(ViewGetWhereClause(v));
        for (const int dbms : kDbms)
            ReleaseText(ViewGetCreateViewStr(v, dbms, 1));
    }
    // Released only after the loop, since each view is fetched from this row list by position.
    ReleaseRows(views);
    for (const int logical : {0, 1}) {
        ReleaseRows(DiagramGetAttributes(window, logical, 1, 1, 1));
        // Five orders, 0 to 4, for each of the two logical values: ten relationship lists per
        // model.
        for (int order = 0; order <= 4; ++order)
            ReleaseRows(DiagramGetRelationshipList(window, logical, order, 1, 0));
        ReleaseRows(GetEntitiesWithNoPK(window, logical));
        ReleaseRows(GetEntitiesWithDuplicateNames(window, logical));
        ReleaseRows(DiagramGetAttsWithSameNameInEntity(window, logical, KadmoGetDBMS(window)));
        ReleaseRows(GetAttsWithConflictingDefs(window, logical, KadmoGetDBMS(window)));
    }
    ReleaseRows(DiagramGetSupertypesWithOnlyOneSubtype(window));
    void* areas = DiagramGetSubjectAreas(window);
    for (unsigned i = 0; i < Count(areas); ++i) {
        const KDMHANDLE sa = HandleListGetHandle(areas, i);
        ReleaseText(SubjectAreaGetName(sa, window));
        ReleaseText(SubjectAreaGetDefinition(sa, window));
        ReleaseText(SubjectAreaGetDateCreated(sa, window));
        ReleaseRows(SubjectAreaGetEntities(sa, window, 1, 1, 0, 1));
        Release(SubjectAreaGetStoredDisplays(sa, window));
    }
    Release(areas);
    void* domains = DiagramGetDomains(window);
    for (unsigned i = 0; i < Count(domains); ++i) {
        const KDMHANDLE d = HandleListGetHandle(domains, i);
        Texts(DomainGetName(d));
        Texts(DomainGetDatatype(d));
        for (const int dbms : kDbms)
            ReleaseText(ColDomGetDomainPhysicalName(d, dbms, 0, 0));
        SchemaCommands commands;
        SchemaCommandsInit(&commands);
        KDM_AppendCreateUdd(&commands, window, d);
        ReleaseText(SchemaCommands2String(&commands));
        SchemaCommandsDelete(&commands);
    }
    Release(domains);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The limit is 262,144 bytes; an input of exactly that size still runs.
    if (size > (256u << 10)) return 0;
    desk::SetQuiet(true);
    // The fuzzer's bytes have no terminator, so the copy supplies one. The core gets no length: a
    // NUL inside the input ends the text there, and "{}", NUL, "x" is read as "{}".
    const std::string text(reinterpret_cast<const char*>(data), size);
    KDMMODELSTATS before{};
    // The counters are read before opening because they carry over from earlier inputs; only the
    // change across this one is judged.
    kdmModelStats(&before);
    const HWND window = kdmOpenModelText(text.c_str(), "fuzz.json");
    if (!window) {
        // The reason must be neither null nor empty; null is tested first so that the dereference
        // is valid.
        Check(kdmGetLastError() && *kdmGetLastError(), "a refused model came without a reason");
        return 0;
    }
    // EntListCreate in WalkWindow is given no window, so it cannot be told which model is meant;
    // this has to hold before the walk.
    Check(kdmGetCurrentWindow() == window, "the opened model's window is not current");
    WalkWindow(window);
    // Closing comes after the walk, which uses handles from this window, and before the second
    // reading, so that what the close gives back is counted too.
    kdmCloseWindow(window);
    KDMMODELSTATS after{};
    kdmModelStats(&after);
    // Compares growth, not totals: if copiesMade goes from 40 to 52, copiesReleased must also grow
    // by 12, whatever it stood at before. One missing release makes it 11 and fails.
    Check(after.copiesMade - before.copiesMade == after.copiesReleased - before.copiesReleased,
          "a copy the core handed out did not come back");
    Check(after.refusedReleases == before.refusedReleases, "a release was refused");
    // This is a level rather than a running total, so it must be back at its earlier value.
    Check(after.liveRowLists == before.liveRowLists, "a row list outlived its window");
    return 0;
}
