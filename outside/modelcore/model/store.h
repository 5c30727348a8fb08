// Inside the model core: the records of a model, the handle table that names them, the row
// lists, and the windows that hold models. One Store per loaded copy of the library.
//
// A Window owns its model's records; the handle table maps 32-bit handles to records (a closed
// window's handles become unknown, never reused while the library is loaded). Row lists live in
// their own table; a row handle is the list's slot in the high 12 bits and the row number + 1 in
// the low 20.
#pragma once

#include <stdint.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/modelcore/model/kdmmodel.h"
#include "outside/modelcore/model/physical_model.h"

namespace modelcore::model {

enum class Kind : uint8_t {
    Entity,
    Attribute,
    Relationship,
    KeyGroup,
    Domain,
    SubjectArea,
    StoredDisplay,
    TextParam,
    ColDom,
    UdpKeyList,
    UdpValues,
    KeyGroupMember,
};

struct Window;

struct Record {
    explicit Record(Kind k) : kind(k) {}
    virtual ~Record() = default;
    Kind kind;
    KDMHANDLE handle = 0;
    Window* window = nullptr;
};

struct UdpValues : Record {
    UdpValues() : Record(Kind::UdpValues) {}
    std::map<int, std::string> values; // key id -> value text
};

struct UdpKey {
    int id = 0;
    std::string name;
    int type = KDM_UDP_TEXT;
    std::string defaultValue;
    std::vector<std::string> choices; // list type
    std::string definition;
    bool hidden = false; // not to be shown (GetUdpKeyFlag 1)
};

struct UdpKeyList : Record {
    UdpKeyList() : Record(Kind::UdpKeyList) {}
    int udpClass = 0;
    std::vector<UdpKey> keys;
    const UdpKey* Find(int id) const;
};

// A text given per DBMS code, with the text for every other DBMS.
struct PerDbmsText {
    std::string text;
    std::map<int, std::string> byDbms;
    const std::string& For(int dbms) const;
    // The text that the DBMS reads (its own when it has one) takes the new value.
    void Set(int dbms, const std::string& value);
};

// A domain: an inheritable datatype definition. Its datatype properties (by code) are those a
// column using it takes when the column sets none of its own.
struct Domain : Record {
    Domain() : Record(Kind::Domain) {}
    std::string name, definition, note, datatype;
    PerDbmsText physicalName, comment;
    Domain* parent = nullptr;
    bool builtin = false;
    bool physicalOnly = false;
    std::map<int, std::string> properties; // code -> value, datatype (code 2) excepted
};

struct Entity;
struct Relationship;
struct KeyGroup;

struct ColDom : Record {
    ColDom() : Record(Kind::ColDom) {}
    Domain* logicalDomain = nullptr;
    std::map<int, std::string> properties; // code -> value (integers as decimal text)
};

struct Attribute : Record {
    Attribute() : Record(Kind::Attribute) {}
    Entity* owner = nullptr;
    std::string name; // own name: the role name of a role-named migrated attribute
    std::string definition, note;
    bool key = false;
    bool required = false;
    bool logicalOnly = false;
    bool physicalOnly = false; // a column without an attribute
    bool owned = true;
    Attribute* source = nullptr; // the parent's attribute it migrated from
    Relationship* via = nullptr; // the relationship it migrated through
    std::string roleName;        // "" when not role-named
    ColDom* coldom = nullptr;
    UdpValues* udp = nullptr;       // attribute properties (class 3)
    UdpValues* columnUdp = nullptr; // column properties (class 4)
    const Attribute* Base() const;  // the owned attribute at the start of the migration
};

struct TextParam : Record {
    TextParam() : Record(Kind::TextParam) {}
    std::string text;
};

struct Relationship : Record {
    Relationship() : Record(Kind::Relationship) {}
    Entity* parent = nullptr;
    Entity* child = nullptr;
    TextParam* phrase = nullptr;  // parent to child
    TextParam* inverse = nullptr; // child to parent
    std::string definition, parentRule, childRule;
    int type = KDM_REL_NON_IDENTIFYING;
    bool noNulls = false;
    int cardinality = 0; // 0 zero, one or more; 1 one or more; 2 zero or one; 3 exactly n
    int cardinalityN = 0;
    bool logicalOnly = false;
    std::array<short, 6> ri{};
    std::map<std::string, std::string> roleNames; // parent attribute name -> role name
    std::vector<Attribute*> migrated;
    UdpValues* udp = nullptr;
};

struct KeyGroupMember;

// A key group of an entity, which is also the index of its table (unless logical only).
struct KeyGroup : Record {
    KeyGroup() : Record(Kind::KeyGroup) {}
    Entity* owner = nullptr;
    std::string name; // logical name
    int type = KDM_KEY_AK;
    int number = 0;        // the n-th group of its type in the entity (1 up; the key: 0)
    std::string typeText;  // "PK", "AK1", "IE2", "IF1"
    std::string indexName; // physical name; "%TableName" stands for the table's name
    std::string definition, note, comment;
    bool logicalOnly = false;
    bool physicalOnly = false;
    std::vector<Attribute*> members;
    std::vector<KeyGroupMember*> indexMembers; // the physical members, as index members
};

// A member of an index: the column at its place in the index.
struct KeyGroupMember : Record {
    KeyGroupMember() : Record(Kind::KeyGroupMember) {}
    KeyGroup* group = nullptr;
    Attribute* column = nullptr;
};

struct Entity : Record {
    Entity() : Record(Kind::Entity) {}
    uint32_t id = 0;
    std::string name, definition, owner;
    PerDbmsText tableName, comment;
    std::array<std::string, 3> notes;
    std::string icon;   // icon file; "" for none
    KDMROW iconRow = 0; // row of the window's icon rows, 0 for none
    bool logicalOnly = false;
    bool physicalOnly = false; // a table without an entity
    bool generate = true;      // generated into the schema
    bool subcategory = false;
    int subcatType = 0;
    bool changed = false;
    int dwRole = -1;       // data-warehouse role: -1 computed, 0 fact, 1 dimension, 2 outrigger
    int dimensionType = 0; // 0 fixed, 1 to 3 the slowly-changing types
    std::vector<Attribute*> attributes;    // logical order
    std::vector<Attribute*> physicalOrder; // the columns in the table's order
    std::vector<KeyGroup*> keyGroups;
    std::vector<Relationship*> asChild;     // relationships to its parents
    std::vector<Relationship*> asParent;    // relationships to its children
    std::vector<uint32_t> attributeHandles; // kept handle list: count, then handles
    UdpValues* udp = nullptr;               // class 1
    UdpValues* tableUdp = nullptr;          // class 2
    bool dependent = false;
};

struct SubjectArea : Record {
    SubjectArea() : Record(Kind::SubjectArea) {}
    std::string name;
    std::vector<Entity*> entities;
    std::vector<struct StoredDisplay*> displays;
};

struct StoredDisplay : Record {
    StoredDisplay() : Record(Kind::StoredDisplay) {}
    std::string name;
};

struct Window {
    HWND hwnd = nullptr;
    std::string fileName, diagramName, notation;
    int dbms = 0, dbmsVersion = 0, client = 0;
    int physicalNotation = 0; // 0 IE, 1 IDEF1X, 2 dimensional
    SubjectArea* currentSubjectArea = nullptr;
    std::vector<Entity*> selection;
    std::vector<std::unique_ptr<Record>> records; // owns every record of the model
    std::vector<Entity*> entities;                // model order, subcategory records included
    std::vector<Relationship*> relationships;
    std::vector<Domain*> domains;
    std::vector<SubjectArea*> subjectAreas;
    std::map<int, UdpKeyList*> udpKeyLists;
    std::vector<uint32_t> entityHandles; // kept handle list: count, then entity handles
    HUDS entityRows = 0;                 // kept row list (window property 12)
    HUDS iconRows = 0;                   // kept row list of the entities' icons
    int redraws = 0;
    PhysicalModel physical; // templates, styles, triggers, physical objects, rules, more UDPs

    template <typename T> T* Make() {
        auto record = std::make_unique<T>();
        T* raw = record.get();
        raw->window = this;
        records.push_back(std::move(record));
        return raw;
    }
};

struct RowList {
    int columns = 0;
    std::vector<KDMVAL> values; // row-major
    bool kept = false;          // the core's: uds_delete refuses it
    unsigned Rows() const { return columns ? static_cast<unsigned>(values.size() / columns) : 0; }
};

class Store {
  public:
    static Store& Get();

    KDMHANDLE Register(Record* record);
    Record* Find(KDMHANDLE handle, Kind kind) const;
    template <typename T> T* Find(KDMHANDLE handle, Kind kind) const {
        return static_cast<T*>(Find(handle, kind));
    }

    Window* AddWindow(std::unique_ptr<Window> window);
    Window* WindowOf(HWND hwnd) const;
    void CloseWindow(HWND hwnd);
    const std::vector<std::unique_ptr<Window>>& Windows() const { return windows_; }
    HWND current = nullptr;

    HUDS NewList(int columns, bool kept);
    RowList* List(HUDS list);
    void DeleteList(HUDS list);   // refuses kept lists and unknown ones
    void DropKeptList(HUDS list); // releases a list the core keeps (its window closes)
    KDMROW Row(HUDS list, unsigned index) const;
    KDMVAL Value(int column, KDMROW row) const;
    long LiveCreatedLists() const { return liveCreated_; }

  private:
    std::vector<Record*> handles_{nullptr}; // index 0 is no handle
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<RowList>> lists_{}; // slot 0 unused
    std::vector<uint32_t> freeSlots_;
    long liveCreated_ = 0;
};

// Builds a handle list in a kdm block counted as a copy (the caller releases it).
void* MakeHandleList(const std::vector<KDMHANDLE>& handles);
// A kept handle list: count, then handles, inside a vector the core owns.
void* KeptHandleList(std::vector<uint32_t>& storage);
// A copy of a text in a kdm block counted as a copy.
char* CopyText(const std::string& text);
// Takes over a text made by kdmstr_copy: its characters, then the block is released.
std::string TakeText(char* text);
// The DBMS's name for a datatype written in the model's neutral form (ddl.cpp).
std::string MapDatatype(const std::string& neutral, int dbms);
// An index's name for the DBMS, its table's name filled in (index_calls.cpp).
std::string IndexNameFor(const KeyGroup* group, int dbms);
// Loads a model text into a new window (model_loader.cpp); nullptr and the reason on failure.
std::unique_ptr<Window> LoadModel(const std::string& text, const std::string& fileName,
                                  std::string* error);
void SetLastError(const std::string& text);
const std::string& LastErrorText();

} // namespace modelcore::model
