// Calls on key groups seen as indexes: their type texts, texts, flags, names (logical, and
// physical for a DBMS with the table's name filled in) and members. Each call is constant time
// but for the member lists (linear in the members) and the name expansion (linear in the name).
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

KeyGroup* G(KDMHANDLE h) {
    return S().Find<KeyGroup>(h, Kind::KeyGroup);
}

// The index name for the DBMS: "%TableName" in the name gives way to the table's name.
std::string Expanded(const KeyGroup* g, int dbms) {
    static const std::string kMacro = "%TableName";
    std::string name = g->indexName;
    const std::string& table = g->owner->tableName.For(dbms);
    for (size_t at = name.find(kMacro); at != std::string::npos;
         at = name.find(kMacro, at + table.size()))
        name.replace(at, kMacro.size(), table);
    return name;
}

} // namespace

namespace modelcore::model {

std::string IndexNameFor(const KeyGroup* g, int dbms) {
    return Expanded(g, dbms);
}

} // namespace modelcore::model

const char* KeyGroupGetTypeText(KDMHANDLE keyGroup) {
    const KeyGroup* g = G(keyGroup);
    return g ? g->typeText.c_str() : nullptr;
}

const char* KeyGroupGetDef(KDMHANDLE keyGroup) {
    const KeyGroup* g = G(keyGroup);
    return g ? g->definition.c_str() : nullptr;
}

const char* KeyGroupGetNote(KDMHANDLE keyGroup) {
    const KeyGroup* g = G(keyGroup);
    return g ? g->note.c_str() : nullptr;
}

long KeyGroupGetFlags(KDMHANDLE keyGroup) {
    const KeyGroup* g = G(keyGroup);
    if (!g) return 0;
    long flags = 0;
    if (g->logicalOnly) flags |= 1L << KDM_KEY_BIT_LOGICAL_ONLY;
    if (g->physicalOnly) flags |= 1L << KDM_KEY_BIT_PHYSICAL_ONLY;
    return flags;
}

int long_get_bit(long value, int bit) {
    if (bit < 0 || bit >= 32) return 0;
    return static_cast<int>((static_cast<unsigned long>(value) >> bit) & 1u);
}

char* IndexGetLogicalName(KDMHANDLE keyGroup, int) {
    const KeyGroup* g = G(keyGroup);
    return g ? CopyText(g->name) : nullptr;
}

char* IndexGetExpandedName(KDMHANDLE index, int, KDMHANDLE, KDMHANDLE, int dbms, int, int, int) {
    const KeyGroup* g = G(index);
    return g ? CopyText(Expanded(g, dbms)) : nullptr;
}

int IndexIsUnique(KDMHANDLE index) {
    const KeyGroup* g = G(index);
    return g && (g->type == KDM_KEY_PK || g->type == KDM_KEY_AK) ? 1 : 0;
}

const char* IndexGetComment(KDMHANDLE index, int) {
    const KeyGroup* g = G(index);
    return g ? g->comment.c_str() : nullptr;
}

void* IndexGetIndexMembers(KDMHANDLE index, KDMHANDLE, int logical) {
    const KeyGroup* g = G(index);
    if (!g) return nullptr;
    std::vector<KDMHANDLE> handles;
    if (logical) {
        for (const Attribute* a : g->members)
            handles.push_back(a->handle);
    } else {
        for (const KeyGroupMember* m : g->indexMembers)
            handles.push_back(m->handle);
    }
    return MakeHandleList(handles);
}

KDMHANDLE IndexMemberGetColumn(KDMHANDLE member) {
    const KeyGroupMember* m = S().Find<KeyGroupMember>(member, Kind::KeyGroupMember);
    return m ? m->column->handle : 0;
}
