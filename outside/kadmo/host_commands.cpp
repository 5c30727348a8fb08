// The host program's command channel (see host_commands.h).
#include "outside/kadmo/host_commands.h"

#include <sstream>

#include "modelapi/modelapi.h"

namespace kadmo {

namespace {

// Walks the diagram's entities up to slot `entity`; the code of the walk.
int EntityList(int diagram, int entity, CHNPropertyList** list) {
    int index = -1;
    int code = HN_GetFirstEntity(diagram, &index, list);
    while (code == HN_OK && index < entity)
        code = HN_GetNextEntity(diagram, &index, list);
    return code == HN_OK && index == entity ? HN_OK : (code == HN_OK ? HN_BAD_ENTITY : code);
}

int RelationList(int diagram, int relation, CHNPropertyList** list) {
    int index = -1, entity = 0;
    int code = HN_GetFirstRelation(diagram, &index, list, &entity);
    while (code == HN_OK && index < relation)
        code = HN_GetNextRelation(diagram, &index, list, &entity);
    return code == HN_OK && index == relation ? HN_OK : (code == HN_OK ? HN_BAD_RELATION : code);
}

int Publish(std::istringstream& in, std::string* answer) {
    std::string kind;
    int d = -1, e = -1, a = -1;
    in >> kind >> d;
    CHNPropertyList* list = nullptr;
    int code;
    if (kind == "diagram") {
        code = HN_GetDiagram(d, &list);
    } else if (kind == "entity") {
        in >> e;
        code = EntityList(d, e, &list);
    } else if (kind == "attribute") {
        in >> e >> a;
        code = EntityList(d, e, &list);
        int first = -1;
        if (code == HN_OK) code = HN_GetFirstAttribute(d, e, &first, &list);
        if (code == HN_OK) code = HN_GetAttribute(d, e, a, &list);
    } else if (kind == "relation") {
        in >> e;
        code = RelationList(d, e, &list);
    } else {
        *answer = "error publish " + kind;
        return 0;
    }
    if (code != HN_OK) {
        *answer = "fail " + std::to_string(code);
        return 0;
    }
    const int published = HN_GetPropertySet(list);
    const CHNPropertySet* set = list ? list->GetPropertySet() : nullptr;
    *answer =
        "ok " + std::to_string(published) + " " + std::to_string(set ? set->GetBlockSize() : 0);
    return 0;
}

} // namespace

bool RunCommand(const std::string& line, std::string* answer) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "quit") {
        *answer = "bye";
        return false;
    }
    if (command == "build") {
        *answer = "ok " + std::to_string(HN_BuildDiagList());
    } else if (command == "connect") {
        int version = 0, client = 0, connection = 0;
        in >> version >> client >> connection;
        *answer = "ok " + std::to_string(HN_Connect(version, client, connection));
    } else if (command == "disconnect") {
        int client = 0, connection = 0;
        in >> client >> connection;
        *answer = "ok " + std::to_string(HN_Disconnect(client, connection));
    } else if (command == "publish") {
        Publish(in, answer);
    } else {
        *answer = "error " + command;
    }
    return true;
}

} // namespace kadmo
