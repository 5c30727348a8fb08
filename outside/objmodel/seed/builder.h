// Seeding: Builder writes a tree of libraries, diagrams, process models, users and profiles
// through the library's own write path in one transaction; JsonSeed reads the same tree from a
// JSON seed (samples/*.json). Keys name objects locally; links resolve once both ends exist.
#pragma once

#include <stdint.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objmodel/qvtypes.h"

namespace objmodel::seed {

// One object of the tree and its children. The fluent calls add a child and return it.
class SUITE_EXPORT Node {
  public:
    Node(std::string kind, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Children.
    Node& Diagram(const std::string& name);
    Node& ProcessModel(const std::string& name);
    Node& Entity(const std::string& name);
    Node& Attribute(const std::string& name);
    // A relationship of a diagram; an attribute that migrated through it names it by key with
    // Through.
    Node& Relationship(const std::string& name);
    Node& SubjectArea(const std::string& name);
    Node& Display(const std::string& name);
    Node& Activity(const std::string& name);
    Node& MirrorEntity(const std::string& name);
    Node& Association(const std::string& mirrorKey);
    Node& Crud(const std::string& activityKey, const std::string& associationKey);
    Node& Version(const std::string& name, bool archive);
    Node& Other(const std::string& className, const std::string& name);
    // Settings of this node (each returns *this).
    Node& Key(const std::string& key);
    Node& Member(const std::string& key); // "*" = every entity of the diagram
    Node& Rect(const std::string& key, int x1, int y1, int x2, int y2);
    Node& Link(const std::string& key);
    Node& Through(const std::string& relationshipKey);
    Node& Represents(const std::string& key);
    Node& Box(const std::string& key);
    Node& Flag(const std::string& name, long value); // physical number property
    Node& Text(const std::string& property, const std::string& value);
    Node& Type(const std::string& typeName);
    Node& Units(int dbms, int client);
    Node& Hidden(bool hidden);
    Node& Derived(bool derived);
    Node& Template(bool isTemplate);
    Node& Assign(const std::string& user, const std::string& profile);

    struct RectSpec {
        std::string key;
        int x1, y1, x2, y2;
    };
    std::string kind, name, key, className, link, represents, typeName, relationship;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::string> members, boxes;
    std::vector<RectSpec> rects;
    std::vector<std::pair<std::string, long>> flags;
    std::vector<std::pair<std::string, std::string>> texts, assignments;
    std::string first, second; // CRUD: activity and association keys; association: mirror
    int dbms = 0, client = 0;
    bool hidden = false, derived = false, isTemplate = false, archive = false;

  private:
    Node& Add(const std::string& kind, const std::string& name);
};

class SUITE_EXPORT Builder {
  public:
    Builder();
    ~Builder();
    Node& Library(const std::string& name);
    // A user bound to a login; admin = administrator.
    void User(const std::string& name, const std::string& login, bool admin);
    // A profile granting {context class, permission type} pairs.
    void Profile(const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& grants);
    // Writes everything in one transaction on the current repository. Returns 0 or the failure;
    // ids receives the id of every key (and of every library, user and profile by name).
    KDMRC Commit(std::map<std::string, uint32_t>* ids);
    // Creates the repository `name` with everything in it, all or nothing (connected,
    // installing): it is registered only once the whole seed has committed, and a failure or a
    // kill leaves no trace of it. With replace, an existing repository of that name stays as it
    // was until then and gives way to the new one; without, it is refused (39). Error() says
    // why a call failed.
    KDMRC CreateRepository(const std::string& name, bool replace,
                           std::map<std::string, uint32_t>* ids);
    const std::string& Error() const { return m_error; }

  private:
    struct UserSpec {
        std::string name, login;
        bool admin;
    };
    struct ProfileSpec {
        std::string name;
        std::vector<std::pair<std::string, std::string>> grants;
    };
    std::vector<std::unique_ptr<Node>> m_libraries;
    std::vector<UserSpec> m_users;
    std::vector<ProfileSpec> m_profiles;
    std::string m_error;
};

// Reads a JSON seed into a builder; false with the reason in *error (a refused value is named
// by its key and its place in the file, and the builder is then not to be committed).
// repository and owner receive the seed's "repository" and "owner".
SUITE_EXPORT bool ReadJsonSeed(const std::string& text, Builder* builder, std::string* repository,
                               std::string* owner, std::string* error);

// Removes the repository of that name with all its contents, all or nothing (connected,
// installing).
SUITE_EXPORT KDMRC DropRepository(const std::string& name);

// Registers the process-model plug-in classes ("ZLModel" and its object classes with their
// physical properties) in the current repository when missing.
SUITE_EXPORT KDMRC RegisterProcessModelClasses();

} // namespace objmodel::seed
