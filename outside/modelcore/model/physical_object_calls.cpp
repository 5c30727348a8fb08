// Physical properties and physical objects: the definition blocks of the DBMSs and of the
// PowerBuilder client (constant data), the property values of tables and indexes, the physical
// objects of a model, what refers to them and the statements that create them. Lookups are
// linear in the list they search; the reference lists in the model's tables and indexes.
#include <cstdio>
#include <string>

#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"

using namespace modelcore::model;

namespace {

// Maps a DBMS or client number to constant blocks of property definitions, and matches the stored
// value and object rows against them by property number. A value names a physical object by DBMS,
// type and name rather than by handle, so the reference calls find users by comparing names
// without regard to case. The create statement walks the same definitions, which fixes the order
// of its clauses. Definition arrays end in a row with property -1 and type arrays in one with type
// -1; the search loops have no other bound.
const int32_t kYesNo[] = {-1};

// Applies-to flags: table, index, synonym, view, physical object types 0 to 3.
const KDMEPPTYPE kOracleTypes[] = {
    {0, "Tablespace", 1, 1}, {1, "Rollback Segment", 0, 0}, {2, "Cluster", 1, 0}, {-1, "", 0, 0}};
// Indexed by property number, for the definitions below whose own name is empty: 5 gives MAXTRANS
// and 11 gives SIZE. The empty entries keep those positions right.
const char* const kOracleNames[] = {"", "", "", "", "", "MAXTRANS", "", "", "", "", "", "SIZE"};
// Reading the flags: TABLESPACE has 1, 1, 0, 0, 0, 1, 1, 0, so it applies to tables, indexes and
// object types 1 and 2 (rollback segment and cluster). Row order matters too: DATAFILE stands
// before property 11 (SIZE), and a create statement writes them in that order.
const KDMEPPDEF kOracleDefs[] = {{1, 5, nullptr, 0, "TABLESPACE", {1, 1, 0, 0, 0, 1, 1, 0}},
                                 {2, 1, nullptr, 0, "PCTFREE", {1, 1, 0, 0, 0, 0, 1, 0}},
                                 {3, 1, nullptr, 0, "PCTUSED", {1, 0, 0, 0, 0, 0, 1, 0}},
                                 {4, 1, nullptr, 0, "INITRANS", {1, 1, 0, 0, 0, 0, 0, 0}},
                                 {5, 1, nullptr, 0, "", {1, 1, 0, 0, 0, 0, 0, 0}},
                                 {6, 1, nullptr, 0, "INITIAL", {1, 1, 0, 0, 1, 1, 1, 0}},
                                 {7, 1, nullptr, 0, "NEXT", {1, 1, 0, 0, 1, 1, 1, 0}},
                                 {8, 0, kYesNo, 0, "LOGGING", {1, 1, 0, 0, 1, 0, 0, 0}},
                                 {9, 0, kYesNo, 0, "CACHE", {1, 0, 0, 0, 0, 0, 1, 0}},
                                 {10, 1, nullptr, 0, "DATAFILE", {0, 0, 0, 0, 1, 0, 0, 0}},
                                 {11, 1, nullptr, 0, "", {0, 0, 0, 0, 1, 0, 0, 0}},
                                 {12, 0, kYesNo, 0, "ONLINE", {0, 0, 0, 0, 1, 1, 0, 0}},
                                 {13, 0, kYesNo, 0, "PUBLIC", {0, 0, 1, 0, 0, 1, 0, 0}},
                                 {14, 0, kYesNo, 0, "FORCE", {0, 0, 0, 1, 0, 0, 0, 0}},
                                 {-1, 0, nullptr, 0, "", {}}};

// The fourth value of a kDb2Defs row with value type 5 corresponds to a type number here: IN
// TABLESPACE has 1 and USING STOGROUP has 2.
const KDMEPPTYPE kDb2Types[] = {
    {0, "Database", 1, 0}, {1, "Tablespace", 1, 0}, {2, "Storage Group", 0, 1}, {-1, "", 0, 0}};
// Holds entry 0 only, so a block that uses it must give its definitions non-empty names; Label
// would otherwise index past the end.
const char* const kNoNames[] = {""};
const KDMEPPDEF kDb2Defs[] = {{1, 5, nullptr, 0, "IN DATABASE", {1, 0, 0, 0, 0, 1, 0, 0}},
                              {2, 5, nullptr, 1, "IN TABLESPACE", {1, 0, 0, 0, 0, 0, 0, 0}},
                              {3, 5, nullptr, 2, "USING STOGROUP", {0, 1, 0, 0, 1, 1, 0, 0}},
                              {4, 1, nullptr, 0, "BUFFERPOOL", {0, 1, 0, 0, 1, 1, 0, 0}},
                              {5, 1, nullptr, 0, "LOCKSIZE", {0, 0, 0, 0, 0, 1, 0, 0}},
                              {6, 0, kYesNo, 0, "CLOSE", {0, 1, 0, 0, 0, 1, 0, 0}},
                              {7, 1, nullptr, 0, "AUDIT", {1, 0, 0, 0, 0, 0, 0, 0}},
                              {8, 1, nullptr, 0, "VCAT", {0, 0, 0, 0, 0, 0, 1, 0}},
                              {9, 1, nullptr, 0, "VOLUMES", {0, 0, 0, 0, 0, 0, 1, 0}},
                              {10, 1, nullptr, 0, "PRIQTY", {0, 1, 0, 0, 0, 1, 0, 0}},
                              {-1, 0, nullptr, 0, "", {}}};

const KDMEPPTYPE kSegmentTypes[] = {{0, "Segment", 1, 1}, {-1, "", 0, 0}};
const KDMEPPDEF kSegmentDefs[] = {{1, 5, nullptr, 0, "ON SEGMENT", {1, 1, 0, 0, 0, 0, 0, 0}},
                                  {2, 1, nullptr, 0, "FILLFACTOR", {0, 1, 0, 0, 0, 0, 0, 0}},
                                  {3, 1, nullptr, 0, "MAX_ROWS_PER_PAGE", {1, 1, 0, 0, 0, 0, 0, 0}},
                                  {4, 1, nullptr, 0, "DEVICE", {0, 0, 0, 0, 1, 0, 0, 0}},
                                  {5, 1, nullptr, 0, "SIZE", {0, 0, 0, 0, 1, 0, 0, 0}},
                                  {-1, 0, nullptr, 0, "", {}}};

const KDMEPPTYPE kDbspaceTypes[] = {{0, "Dbspace", 1, 1}, {-1, "", 0, 0}};
const KDMEPPDEF kDbspaceDefs[] = {{1, 5, nullptr, 0, "IN DBSPACE", {1, 1, 0, 0, 0, 0, 0, 0}},
                                  {2, 1, nullptr, 0, "EXTENT SIZE", {1, 0, 0, 0, 0, 0, 0, 0}},
                                  {3, 1, nullptr, 0, "NEXT SIZE", {1, 0, 0, 0, 0, 0, 0, 0}},
                                  {4, 1, nullptr, 0, "LOCK MODE", {1, 0, 0, 0, 0, 0, 0, 0}},
                                  {5, 1, nullptr, 0, "FILLFACTOR", {0, 1, 0, 0, 0, 0, 0, 0}},
                                  {6, 1, nullptr, 0, "CHUNK", {0, 0, 0, 0, 1, 0, 0, 0}},
                                  {-1, 0, nullptr, 0, "", {}}};

const KDMEPPTYPE kStorageTypes[] = {{0, "Storage Area", 1, 1}, {-1, "", 0, 0}};
const KDMEPPDEF kStorageDefs[] = {{1, 5, nullptr, 0, "IN STORAGE AREA", {1, 1, 0, 0, 0, 0, 0, 0}},
                                  {2, 1, nullptr, 0, "ALLOCATION", {1, 1, 0, 0, 0, 0, 0, 0}},
                                  {3, 1, nullptr, 0, "LOCATION", {0, 0, 0, 0, 1, 0, 0, 0}},
                                  {4, 0, kYesNo, 0, "PUBLIC", {0, 0, 1, 0, 0, 0, 0, 0}},
                                  {-1, 0, nullptr, 0, "", {}}};

// Just the end row, so a search for an object type in this block stops at once.
const KDMEPPTYPE kNoTypes[] = {{-1, "", 0, 0}};
const KDMEPPDEF kPowerBuilderDefs[] = {{1, 1, nullptr, 0, "PBD_FONT", {1, 0, 0, 0, 0, 0, 0, 0}},
                                       {2, 1, nullptr, 0, "PBH_FONT", {1, 0, 0, 0, 0, 0, 0, 0}},
                                       {3, 1, nullptr, 0, "PBL_FONT", {1, 0, 0, 0, 0, 0, 0, 0}},
                                       {4, 1, nullptr, 0, "PBT_CMNT", {1, 0, 0, 0, 0, 0, 0, 0}},
                                       {-1, 0, nullptr, 0, "", {}}};
// Indexed by property number; the empty entry 0 is there because the numbers start at 1.
const char* const kPowerBuilderLabels[] = {"", "Data Font", "Heading Font", "Label Font",
                                           "Comment"};

const KDMEPPBLOCK kOracle{kOracleNames, kOracleDefs, kOracleTypes};
const KDMEPPBLOCK kDb2{kNoNames, kDb2Defs, kDb2Types};
const KDMEPPBLOCK kSegments{kNoNames, kSegmentDefs, kSegmentTypes};
const KDMEPPBLOCK kDbspaces{kNoNames, kDbspaceDefs, kDbspaceTypes};
const KDMEPPBLOCK kStorage{kNoNames, kStorageDefs, kStorageTypes};
const KDMEPPBLOCK kPowerBuilder{kNoNames, kPowerBuilderDefs, kNoTypes};

// A null on either side is no match, even when both are null.
bool SameName(const char* a, const char* b) {
    return a && b && lstrcmpiA(a, b) == 0;
}

// Accepts a null block, so the result of dbms_epps can be passed straight in; an unknown DBMS then
// simply has no definitions. Property -1 cannot be looked up, as it marks the end.
const KDMEPPDEF* Definition(const KDMEPPBLOCK* block, long property) {
    for (const KDMEPPDEF* d = block ? block->definitions : nullptr; d && d->propertyId != -1; ++d)
        if (d->propertyId == property) return d;
    return nullptr;
}

// Neither argument may be null. For Oracle property 4 the definition's own name INITRANS is used;
// property 5 has none, so nameTable[5] supplies MAXTRANS.
const char* Label(const KDMEPPBLOCK* block, const KDMEPPDEF* d) {
    return d->name[0] ? d->name : block->nameTable[d->propertyId];
}

// Whether a value list refers to the physical object.
bool RefersTo(HUDS values, int dbms, KDMROW object) {
    const KDMEPPBLOCK* block = dbms_epps(dbms);
    for (KDMROW v : RowsOf(values)) {
        const KDMEPPDEF* d = Definition(block, RowNumber(kEppProperty, v));
        // Only value type 5 names an object; other properties hold plain text that could equal an
        // object's name by chance. The type is compared as well, since a DB2 database and a
        // tablespace may share a name.
        if (RowNumber(kEppKey, v) == dbms && d && d->valueType == 5 &&
            RowNumber(kEppRefType, v) == RowNumber(kDpoType, object) &&
            SameName(RowText(kEppText, v), RowText(kDpoName, object)))
            return true;
    }
    return false;
}

// Changes only a to z, independent of the locale: "Rollback Segment" becomes "ROLLBACK SEGMENT".
// Other bytes pass through unchanged.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

} // namespace

// Several numbers share one block, such as 172 and 173. The result points to constant data that
// nobody releases, and it is null for a DBMS without physical properties, which callers must allow
// for.
const KDMEPPBLOCK* dbms_epps(int dbms) {
    switch (dbms) {
    case 174:
        return &kOracle;
    case 170:
        return &kDb2;
    case 172:
    case 173:
        return &kSegments;
    case 179:
        return &kDbspaces;
    case 178:
    case 185:
    case 186:
    case 188:
    case 190:
    case 191:
    case 192:
        return &kStorage;
    default:
        return nullptr;
    }
}

// Client 1 is the only one with a block; other numbers give null.
const KDMEPPBLOCK* ClientGetEpps(int client) {
    return client == 1 ? &kPowerBuilder : nullptr;
}

// The caller's buffer must hold at least 64 bytes; longer names are cut to 63 characters and a
// terminator. With a null argument the buffer stays untouched and an empty literal comes back, so
// callers should use the result rather than the buffer.
const char* PowerBuilderEppNameStr(const KDMEPPDEF* definition, char* buffer) {
    if (!definition || !buffer) return "";
    const int id = definition->propertyId;
    std::snprintf(buffer, 64, "%s",
                  id >= 1 && id <= 4 ? kPowerBuilderLabels[id] : definition->name);
    return buffer;
}

// Returns a new copy for the caller to release, or null when an argument is missing.
char* PowerBuilderEppStr(const KDMEPPDEF* definition, KDMROW value) {
    if (!definition || !value) return nullptr;
    // Fonts are kept as "face,size[,style...]" and read "face size pt, style".
    const std::string text = RowText(kEppText, value);
    // Only properties 1 to 3 are fonts. A comment (4) may contain commas of its own and must come
    // back unchanged, as does a font text without a comma.
    if (definition->propertyId > 3 || text.find(',') == std::string::npos) return CopyText(text);
    // For "Face,10,bold" the commas are at 5 and 8, so the size is the 2 characters from position
    // 6 and the result is "Face 10 pt, bold". For "Face,10" there is no second comma and the
    // result is "Face 10 pt".
    const size_t first = text.find(',');
    const size_t second = text.find(',', first + 1);
    std::string out = text.substr(0, first) + " " +
                      text.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                         : second - first - 1) +
                      " pt";
    if (second != std::string::npos) out += ", " + text.substr(second + 1);
    return CopyText(out);
}

// Hands out the list handle stored for the table, not a new list. A handle that is no table and a
// table without properties both give 0. The second parameter is ignored.
HUDS TableGetEpps(KDMHANDLE table, int) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    if (!e) return 0;
    auto it = e->window->physical.tableEpps.find(e);
    return it == e->window->physical.tableEpps.end() ? 0 : it->second;
}

// Works as TableGetEpps does, with the key group as the map key.
HUDS IndexGetEpps(KDMHANDLE index) {
    const KeyGroup* g = Store::Get().Find<KeyGroup>(index, Kind::KeyGroup);
    if (!g) return 0;
    auto it = g->window->physical.indexEpps.find(g);
    return it == g->window->physical.indexEpps.end() ? 0 : it->second;
}

// One list can hold values for several DBMSs, so both the key (the DBMS number in the create
// statement) and the property must match. The first match wins; 0 means the property is not set.
KDMROW epp_find_prop(HUDS values, int key, int property) {
    for (KDMROW v : RowsOf(values))
        if (RowNumber(kEppKey, v) == key && RowNumber(kEppProperty, v) == property) return v;
    return 0;
}

// Hands out the window's stored list rather than a copy, so the rows found in it lead back to the
// window through WindowOfRow.
HUDS kdmGetDpoUds(HWND window) {
    const Window* w = Store::Get().WindowOf(window);
    return w ? w->physical.physicalObjects : 0;
}

// DBMS, type and name must all agree, since the window keeps the objects of different DBMSs and
// types in one list. The name is compared without regard to case, and a null name finds nothing.
KDMROW epp_dpo_find(HUDS objects, int dbms, int type, const char* name) {
    for (KDMROW o : RowsOf(objects))
        if (RowNumber(kDpoDbms, o) == dbms && RowNumber(kDpoType, o) == type &&
            SameName(RowText(kDpoName, o), name))
            return o;
    return 0;
}

// Builds a new list with one row per table that has at least one matching value; a table that
// names the object twice still appears once.
HUDS DPOGetTableReferences(KDMROW physicalObject, HWND window) {
    const Window* w = Store::Get().WindowOf(window);
    // The object must come from this window's model. Matching goes by name, so an object of
    // another model could otherwise seem to be used by tables here.
    if (!w || WindowOfRow(physicalObject) != w) return 0;
    const int dbms = static_cast<int>(RowNumber(kDpoDbms, physicalObject));
    std::vector<std::vector<KDMVAL>> rows;
    for (const Entity* e : w->entities) {
        auto it = w->physical.tableEpps.find(e);
        if (it != w->physical.tableEpps.end() && RefersTo(it->second, dbms, physicalObject))
            rows.push_back({e->handle});
    }
    return MakeRows(1, rows);
}

// Rows hold the index and then its table, so a caller need not look up the owner. They follow the
// model's table order and, within a table, the order of its key groups.
HUDS DPOGetIndexReferences(KDMROW physicalObject, HWND window) {
    const Window* w = Store::Get().WindowOf(window);
    if (!w || WindowOfRow(physicalObject) != w) return 0;
    const int dbms = static_cast<int>(RowNumber(kDpoDbms, physicalObject));
    std::vector<std::vector<KDMVAL>> rows;
    for (const Entity* e : w->entities)
        for (const KeyGroup* g : e->keyGroups) {
            auto it = w->physical.indexEpps.find(g);
            if (it != w->physical.indexEpps.end() && RefersTo(it->second, dbms, physicalObject))
                rows.push_back({g->handle, e->handle});
        }
    return MakeRows(2, rows);
}

// Returns 0 when a command was appended and 1 when nothing was. An Oracle tablespace ts1 with
// property 10 set to 'a.dbf' and 11 set to 10M gives CREATE TABLESPACE ts1 DATAFILE 'a.dbf' SIZE
// 10M.
int KDM_AppendCreatePhyObj(SchemaCommands* commands, KDMROW physicalObject) {
    if (!commands || !WindowOfRow(physicalObject)) return 1;
    const int dbms = static_cast<int>(RowNumber(kDpoDbms, physicalObject));
    const KDMEPPBLOCK* block = dbms_epps(dbms);
    const KDMEPPTYPE* type = nullptr;
    for (const KDMEPPTYPE* t = block ? block->types : nullptr; t && t->typeId >= 0; ++t)
        if (t->typeId == RowNumber(kDpoType, physicalObject)) type = t;
    // A type is found only when there is a block, so this check also covers a null block for the
    // code below.
    if (!type) return 1;
    std::string text =
        "CREATE " + Upper(type->name) + " " + std::string(RowText(kDpoName, physicalObject));
    // The clauses in the order of the DBMS's definitions.
    const HUDS values = static_cast<HUDS>(RowNumber(kDpoEpps, physicalObject));
    for (const KDMEPPDEF* d = block->definitions; d->propertyId != -1; ++d) {
        const KDMROW v = epp_find_prop(values, dbms, d->propertyId);
        if (!v) continue;
        text += std::string(" ") + Label(block, d);
        // A property that is present with an empty text yields its keyword alone.
        if (*RowText(kEppText, v)) text += std::string(" ") + RowText(kEppText, v);
    }
    AppendCommand(commands, text);
    return 0;
}
