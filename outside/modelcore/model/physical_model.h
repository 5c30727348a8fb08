// Inside the model core: what a window's model holds beside its entities, attributes and
// relationships: stored-procedure and script templates with where they are attached, edit
// styles and the columns and domains that use them, table triggers, physical objects and the
// physical-property values of tables, indexes and synonyms, data-warehouse rules, the values of
// the user-defined properties of the classes that have no field of their own, and the diagram's
// definition.
//
// Templates, styles, triggers, synonyms, physical objects and rules are rows of row lists the
// core keeps (a row is the object's handle); their texts live in `texts`, whose elements never
// move. Every list here is kept: the window releases them when it closes (`keptLists`).
#pragma once

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "outside/modelcore/model/kdmmodel.h"

namespace modelcore::model {

struct Entity;
struct KeyGroup;
struct UdpValues;

// Columns of the rows below.
enum TemplateColumn { kTmplName = 0, kTmplCode = 1, kTmplType = 2, kTmplColumns = 3 };
enum TriggerColumn {
    kTrigName = 0,
    kTrigEvents = 1, // bits: 1 insert, 2 update, 4 delete
    kTrigFire = 2,   // 0 before, 1 after, 2 instead of
    kTrigScope = 3,  // 0 row, 1 statement
    kTrigBody = 4,
    kTrigOld = 5,
    kTrigNew = 6,
    kTrigTable = 7,
    kTrigUpdateColumns = 9, // row list: column 2 the column name
    kTrigColumns = 10
};
enum SynonymColumn {
    kSynName = 0,
    kSynOwner = 1,
    kSynPublic = 2,
    kSynEpps = 3,
    kSynTable = 4,
    kSynColumns = 5
};
enum PhysicalObjectColumn {
    kDpoDbms = 0,
    kDpoType = 1,
    kDpoName = 3,
    kDpoEpps = 5,
    kDpoColumns = 6
};
enum EppValueColumn {
    kEppKey = 0,
    kEppProperty = 1,
    kEppText = 2,
    kEppRefType = 8,
    kEppColumns = 9
};
enum RuleColumn { kRuleName = 0, kRuleType = 1, kRuleDefinition = 2, kRuleColumns = 3 };
enum StyleColumn { kStyleName = 0, kStyleType = 1, kStyleColumns = 2 };

struct PhysicalModel {
    std::string definition; // the diagram's definition
    std::deque<std::string> texts;
    std::vector<HUDS> keptLists;

    HUDS storedProcedures = 0, scripts = 0;       // templates (window property 24, TPPGet)
    HUDS schemaProcedures = 0, schemaScripts = 0; // attached to the model: column 0 the template
    std::map<const Entity*, HUDS> tableProcedures, tableScripts; // attached to a table
    HUDS styles = 0;
    std::map<const void*, KDMROW> editStyles, migratedEditStyles; // by ColDom or Domain record
    std::map<const Entity*, HUDS> triggers;
    HUDS physicalObjects = 0;
    std::map<const Entity*, HUDS> tableEpps, synonyms;
    std::map<const KeyGroup*, HUDS> indexEpps;
    HUDS rules = 0;
    std::map<const Entity*, std::array<KDMROW, 7>> tableRules; // by rule type 1 to 6

    // User-defined property values of the classes without a field on their record, by UDP class
    // and object; domains keep three sets (kinds 1 own, 2 for attributes, 3 for columns).
    std::map<int, std::map<const void*, UdpValues*>> udp;
    std::map<int, std::map<const void*, UdpValues*>> domainUdp;
};

struct Window;
// Loads what the model file (its parsed root, an nlohmann::json) says of the above into the
// window, whose entities, domains and key groups are loaded (physical_loader.cpp). Throws
// std::runtime_error with the reason; the lists it made are released then.
void LoadPhysicalModel(const void* jsonRoot, Window& window);
// A text the window keeps, as a row value.
KDMVAL KeepText(PhysicalModel& model, const std::string& text);

} // namespace modelcore::model

namespace modelcore::model {

// The window whose kept lists hold the row's list; nullptr when none does.
Window* WindowOfRow(KDMROW row);
// A row's value as a text ("" for none) and as a number.
const char* RowText(int column, KDMROW row);
long RowNumber(int column, KDMROW row);
// The rows of a list, first to last.
std::vector<KDMROW> RowsOf(HUDS list);
// A new row list (released by the caller) of the given rows of values.
HUDS MakeRows(int columns, const std::vector<std::vector<KDMVAL>>& rows);

} // namespace modelcore::model

namespace modelcore::model {
// The edit style (code 1015) or migrated edit style (1016) of a column's record or a domain,
// inherited along the domains (style_calls.cpp); 0 when none.
KDMROW EditStyleOf(KDMHANDLE coldom, int code);
} // namespace modelcore::model

namespace modelcore::model {
// Appends one command to a SchemaCommands array (whose array is a vector of texts, ddl.cpp).
inline void AppendCommand(SchemaCommands* commands, const std::string& text) {
    if (!commands->commands) commands->commands = new std::vector<std::string>;
    static_cast<std::vector<std::string>*>(commands->commands)->push_back(text);
}
} // namespace modelcore::model
