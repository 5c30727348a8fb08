// Synonyms of tables: the synonym list of a table, a synonym's name and physical-property
// values, and the statement that creates it in the DBMS of its window. Constant time.
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

HUDS TableGetSynonyms(KDMHANDLE table, int) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    if (!e) return 0;
    auto it = e->window->physical.synonyms.find(e);
    return it == e->window->physical.synonyms.end() ? 0 : it->second;
}

const char* SynonymGetName(KDMROW synonym) {
    return WindowOfRow(synonym) ? RowText(kSynName, synonym) : nullptr;
}

HUDS SynonymGetEpps(KDMROW synonym, int) {
    return WindowOfRow(synonym) ? static_cast<HUDS>(RowNumber(kSynEpps, synonym)) : 0;
}

int KDM_AppendCreateSynonym(SchemaCommands* commands, KDMHANDLE table, KDMROW synonym) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    if (!commands || !e || WindowOfRow(synonym) != e->window) return 1;
    const int dbms = e->window->dbms;
    const std::string target =
        e->owner.empty() ? e->tableName.For(dbms) : e->owner + "." + e->tableName.For(dbms);
    const std::string owner = RowText(kSynOwner, synonym);
    const std::string name = (owner.empty() ? "" : owner + ".") + RowText(kSynName, synonym);
    if (dbms == 170) {
        AppendCommand(commands, "CREATE ALIAS " + name + " FOR " + target);
    } else {
        const bool pub = RowNumber(kSynPublic, synonym) != 0 && dbms == 174;
        AppendCommand(commands, std::string("CREATE ") + (pub ? "PUBLIC " : "") + "SYNONYM " +
                                    (pub ? std::string(RowText(kSynName, synonym)) : name) +
                                    " FOR " + target);
    }
    return 0;
}
