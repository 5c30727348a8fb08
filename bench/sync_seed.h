// The generated repository of the synchronizer benchmark, as a seed for qvseed: one library
// "Design" holding two pairs of models of the same size, one pair for each direction.
//
//   "Data Model" (a diagram: n entities with a definition and k attributes each, all in the main
//   subject area)  ->  "Empty Process" (a process model with one activity and nothing else)
//   "Mirror Process" (a process model: n mirror entities with k mirror attributes each, none
//   linked yet)  ->  "Empty Diagram" (a diagram with its main subject area only)
//
// A first run of either pair creates the other side's n * (k + 1) objects and links all of
// them; a second run finds them all paired.
#pragma once

#include <cstdio>
#include <string>

namespace syncbench {

struct SeedNames {
    static constexpr const char* kRepository = "Bench";
    static constexpr const char* kLibrary = "Design";
};

inline std::string EntityName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Entity %05d", i);
    return name;
}

inline std::string AttributeName(int j) {
    char name[32];
    std::snprintf(name, sizeof name, "Attribute %02d", j);
    return name;
}

// The seed's JSON text for the owner login; entities and attributes a side.
inline std::string GeneratedSeed(const std::string& login, int entities, int attributes) {
    std::string diagram, mirrors;
    for (int i = 0; i < entities; ++i) {
        const std::string key = "e" + std::to_string(i), name = EntityName(i);
        std::string attrs, mirrorAttrs;
        for (int j = 0; j < attributes; ++j) {
            const std::string sep = j ? ", " : "";
            attrs += sep + "{\"key\": \"" + key + "." + std::to_string(j) + "\", \"name\": \"" +
                     AttributeName(j) + "\"}";
            mirrorAttrs += sep + "{\"name\": \"" + AttributeName(j) + "\"}";
        }
        const std::string sep = i ? ",\n" : "";
        diagram += sep + "{\"key\": \"" + key + "\", \"name\": \"" + name +
                   "\", \"definition\": \"The definition of " + name + "\", \"attributes\": [" +
                   attrs + "]}";
        mirrors += sep + "{\"key\": \"m" + key + "\", \"name\": \"" + name +
                   "\", \"generated\": 1, \"attributes\": [" + mirrorAttrs + "]}";
    }
    const std::string mainArea = "\"subject_areas\": [{\"name\": \"<Main Subject Area>\", "
                                 "\"members\": \"*\"}]";
    return std::string("{\"repository\": \"") + SeedNames::kRepository + "\", \"owner\": \"" +
           login + "\",\n\"users\": [{\"name\": \"Bench\", \"login\": \"" + login +
           "\", \"admin\": true}],\n"
           "\"profiles\": [{\"name\": \"Designer\", \"grant\": {\"Library\": "
           "[\"Read\", \"Update\", \"Create\", \"Delete\", \"Lock\"]}}],\n"
           "\"libraries\": [{\"name\": \"" +
           SeedNames::kLibrary +
           "\", \"auto_archive\": false, \"ud_enabled\": false,\n"
           "\"assign\": [{\"user\": \"Bench\", \"profile\": \"Designer\"}],\n"
           "\"diagrams\": [\n"
           "{\"key\": \"data\", \"name\": \"Data Model\", \"type\": \"Independent\", "
           "\"dbms\": 1, \"client\": 3, \"entities\": [\n" +
           diagram + "],\n" + mainArea +
           "},\n"
           "{\"key\": \"empty\", \"name\": \"Empty Diagram\", \"type\": \"Independent\", "
           "\"dbms\": 1, \"client\": 3, \"entities\": [], " +
           mainArea +
           "}],\n"
           "\"process_models\": [\n"
           "{\"name\": \"Empty Process\", \"synced\": false, \"activities\": [{\"key\": \"a\", "
           "\"name\": \"Maintain Data\"}]},\n"
           "{\"name\": \"Mirror Process\", \"synced\": false, \"activities\": [{\"key\": \"b\", "
           "\"name\": \"Use Data\"}], \"mirror_entities\": [\n" +
           mirrors + "]}]}]}\n";
}

} // namespace syncbench
