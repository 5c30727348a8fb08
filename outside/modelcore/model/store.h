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
    // Subject-area details, views, rules, defaults, formats, data-warehouse sources.
    ValidationRule,
    DefaultValue,
    DisplayFormat,
    DwSource,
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
    std::map<int, Record*> references;     // reference code -> the rule, default or format
};

struct Entity;
struct Relationship;
struct KeyGroup;

struct ColDom : Record {
    ColDom() : Record(Kind::ColDom) {}
    Domain* logicalDomain = nullptr;
    std::map<int, std::string> properties; // code -> value (integers as decimal text)
    std::map<int, Record*> references;     // reference code -> the rule, default or format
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
    // A view's column: what it selects (type 1 a column of a table or view, 2 an expression).
    int viewColumnType = 0;
    Attribute* columnRef = nullptr;
    Entity* tableRef = nullptr;
    std::string select, viewComment;
    std::vector<const struct DwSourceColumn*> sources; // data-warehouse columns it loads from
    HUDS sourceRows = 0; // kept rows of those: column 0 the source column row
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
    // The physical side: the foreign key's name and comment per DBMS; a relationship of the
    // physical model only; a view relationship (a view and a table or view it selects from).
    PerDbmsText fkName, physicalComment;
    bool physicalOnly = false;
    bool viewLink = false;
    std::string alias;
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
    std::vector<struct ValidationRule*> checks; // the table's own checks
    HUDS checkRows = 0;                         // kept rows of those: column 0 the rule row
    // A view (kept apart from the entities): its clauses and check option (0 none, 1 check, 2
    // cascaded, 3 local).
    bool isView = false;
    std::string where, groupBy, staticSql;
    short checkOption = 0;
};

struct SubjectArea : Record {
    SubjectArea() : Record(Kind::SubjectArea) {}
    std::string name, definition, author, created, modified;
    std::vector<Entity*> entities; // entities, tables and views in model order
    std::vector<struct StoredDisplay*> displays;
    UdpValues* udp = nullptr; // class 11
};

struct StoredDisplay : Record {
    StoredDisplay() : Record(Kind::StoredDisplay) {}
    std::string name, definition, author;
    UdpValues* udp = nullptr; // class 10
};

struct ValidValue {
    std::string data, definition, display;
};

// A validation rule: a row of the window's rule list (columns: 0 name, 2 the valid-value rows,
// 4 the flag word, 8 minimum, 9 maximum) with what the core expands from it.
struct ValidationRule : Record {
    ValidationRule() : Record(Kind::ValidationRule) {}
    std::string name, kind, min, max, serverRule, clientRule, serverMessage, clientMessage,
        clientType;
    int flags = 0;
    std::vector<ValidValue> values;
    HUDS valueRows = 0; // kept: 0 data value, 1 definition, 2 display value
    KDMROW row = 0;
};

// A default value: a row of the window's default list (0 name, 1 server value, 2 client value;
// a value the default does not give is null).
struct DefaultValue : Record {
    DefaultValue() : Record(Kind::DefaultValue) {}
    std::string name, server, client;
    bool hasServer = false, hasClient = false;
    KDMROW row = 0;
};

// A display format: a row of the window's format list whose column 0 is its format record.
struct DisplayFormat : Record {
    DisplayFormat() : Record(Kind::DisplayFormat) {}
    std::string name, server, client;
    int clientType = 0;
    KDMFORMATRECORD record{};
    KDMROW row = 0;
};

// A data-warehouse source: a row of the window's source list (0 name, 1 system, 2 host, 3 DBMS, 5
// its table rows), each table a row (0 name, 2 its column rows), each column a row (0 name, 1
// datatype, 2 comment).
struct DwSourceColumn {
    std::string name, datatype, comment, expandedName;
    KDMROW row = 0;
};

struct DwSource : Record {
    DwSource() : Record(Kind::DwSource) {}
    struct Table {
        std::string name;
        std::vector<DwSourceColumn> columns;
        HUDS columnRows = 0;
    };
    std::string name, system, host, dbms;
    std::vector<Table> tables;
    HUDS tableRows = 0;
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
    // Views, view relationships, rules, defaults, formats, data-warehouse sources, the diagram's
    // own properties (class 5), and the kept row lists that hold them.
    std::vector<Entity*> views;
    std::vector<Relationship*> viewRelationships;
    std::vector<ValidationRule*> rules;
    std::vector<DefaultValue*> defaults;
    std::vector<DisplayFormat*> formats;
    std::vector<DwSource*> dwSources;
    UdpValues* diagramUdp = nullptr;
    HUDS ruleRows = 0, defaultRows = 0, formatRows = 0, dwSourceRows = 0;
    std::vector<HUDS> keptLists;         // released when the window closes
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
    // A list the core keeps for a window, released with it (not counted as created).
    HUDS NewKeptList(Window& owner, int columns);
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
// Fills the kept row lists of a window's rules, defaults, formats, data-warehouse sources, views'
// sources and tables' checks (once its records are registered).
void BuildObjectRows(Window& window);
// The view (or table) columns' select texts and the expanded rule texts (view_calls.cpp,
// validation_calls.cpp).
ValidationRule* RuleOfRow(KDMROW row);
DefaultValue* DefaultOfRow(KDMROW row);
DisplayFormat* FormatOfRow(KDMROW row);
void SetLastError(const std::string& text);
const std::string& LastErrorText();

} // namespace modelcore::model
